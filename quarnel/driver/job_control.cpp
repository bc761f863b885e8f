#include "quarnel/driver/job_control.h"

#include <cstdio>
#include <string>

#include "dbf/context4.h"
#include "frame/job_host.h"
#include "frame/oem_chars.h"
#include "frame/output.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "quarnel/link/port_glue.h"
#include "quarnel/link_state.h"
#include "quarnel/settings.h"

namespace {

std::string FileText(int code, const char* text) {
  char head[24];
  std::snprintf(head, sizeof head, "E%03i\r\n", code);
  std::string tail;
  if (CurrentRecordNumber != 0) {
    char record[24];
    std::snprintf(record, sizeof record, "\r\nR%li", static_cast<long>(CurrentRecordNumber));
    tail = record;
  }
  return FitReport(head, text, tail);
}

bool OemErrorFile() {
  const int64_t page = CodePageOf(Setting("CODEPAGE").value);
  return page == 852 || page == 895;
}

}  // namespace

int CloseRegisterJob() {
  ClosePort();
  return db4close_all(&TableContext);
}

int AbortRegisterJob(db4context* context) {
  JobStatus = context->error_code;
  CloseRegisterJob();
  throw SilentAbort{};
}

void RequestLinkAbort() { SetLinkAbort(); }

void ReportResult(int code, const char* text) {
  if (!text) text = "";
  if (Setting("DISPMODE").value != 0) {
    if (CurrentRecordNumber != 0)
      PrintOutput("\n*E%03i/R%05li: %s", code, static_cast<long>(CurrentRecordNumber), text);
    else
      PrintOutput("\n*E%03i: %s", code, text);
  }
  const char* name = Setting("ERRFILE").text;
  if (!name || !*name) return;
  WriteErrorFile(name, FileText(code, text), OemErrorFile());
}
