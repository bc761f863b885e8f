/*
 * Reports a failed job's code and text, on the terminal when DISPMODE is set and in the file that
 * ERRFILE names.
 */
#include "quarnel/driver/result_report.h"

#include <cstdio>
#include <string>

#include "frame/oem_chars.h"
#include "frame/output.h"
#include "frame/report.h"
#include "quarnel/settings.h"

namespace {

std::string FileText(int code, const char* text) {
  char head[24];
  // For example, code 7 gives E007, and record 42 adds a line R42; FitReport joins the head, the
  // text and the tail.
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
  // Only code pages 852 and 895 give an OEM-encoded error file.
  return page == 852 || page == 895;
}

}  // namespace

void ReportResult(int code, const char* text) {
  // A null text is reported as an empty one.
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
