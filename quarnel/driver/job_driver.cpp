#include "quarnel/driver/job_driver.h"

#include <algorithm>

#include "frame/job_host.h"
#include "frame/output.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "quarnel/driver/job_arguments.h"
#include "quarnel/driver/job_control.h"
#include "quarnel/driver/result_report.h"
#include "quarnel/driver/result_texts.h"
#include "quarnel/driver/transfer_loops.h"
#include "quarnel/driver/usage.h"
#include "quarnel/job_request.h"
#include "quarnel/link/frame_protocol.h"
#include "quarnel/link/identification.h"
#include "quarnel/link/port_line.h"
#include "quarnel/link_state.h"
#include "quarnel/records/job_table_open.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"

namespace {

const char* ModeWord(char mode) {
  switch (mode) {
    case '0': return "Čítanie";
    case '1': return "Zápis";
    case '2': return "Nulovanie";
    default: return "???";
  }
}

constexpr uint8_t NoAnswer = 0;

// The register's EOT ends a read's list well; where an ACK was due it cut
// the job short, which is no answer to what was sent.
uint8_t CutShortByEot(uint8_t answer) { return answer == EOT ? NoAnswer : answer; }

// The request, the records and the end of the transfer; the last answer.
uint8_t Transfer(int& result) {
  const char letter = JobRequest[RequestJobAt];
  const char mode = JobRequest[RequestModeAt];

  db4table* table = nullptr;
  if (mode != '2') {
    table = OpenJobTable(&TableContext, letter, mode, PriceDecimals, DepartmentFlagsAnd);
    AbortOnLibraryError(&TableContext);
    if (!table) {
      result = GeneralError;
      return 0;
    }
  }

  uint8_t last = 0;
  if (letter == 'D' && mode != '2') {
    // Items without an EAN code go in first; the key frames send their own
    // request for 'D'.
    if (!UploadItemsWithoutEan(table, last)) return CutShortByEot(last);
  } else {
    last = SendCommand(JobRequest);
    if (last != ACK) return CutShortByEot(last);
  }

  std::fill(FrameBuffer, FrameBuffer + FrameBufferSize, '\0');
  if (mode == '0') return ReadRecords(table, letter, result);
  if (mode == '1') return CutShortByEot(WriteRecords(table, letter, FromRecord, ToRecord, last, result));
  return last;
}

uint8_t RunTransfer(int& result) {
  PrintOutput("\n.Pripájam pokladnicu #%.2s: ... ", JobRequest + RequestSlaveAt);
  WriteOutput("i\b");
  JobRequest[RequestSkipZeroAt] = Setting("SKIPZERO").value != 0 ? '1' : '0';

  uint8_t last = IdentifyRegister();
  if (last == ACK) {
    PrintOutput("\n.P%.2s->%.2s:  %s úlohy [%c] ... - \b\b", JobRequest + RequestMasterAt,
                JobRequest + RequestSlaveAt, ModeWord(JobRequest[RequestModeAt]), JobRequest[RequestJobAt]);
    WriteOutput("s\b");
    last = Transfer(result);
  } else {
    last = CutShortByEot(last);
  }
  EndTransfer();
  CloseRegisterJob();
  // A table that could not be closed whole has been reported: the job
  // ends with that report, not with a success.
  AbortOnLibraryError(&TableContext);
  return last;
}

}  // namespace

int RunJob(int argc, char** argv) {
  if (argc <= 2) return ShowUsage(argc, argc > 1 ? argv[1] : nullptr);

  ParseJobArguments(argc, argv);
  int result = LoadSettings(JobRequest + RequestMasterAt, argc, argv);
  uint8_t last = 0;
  if (result == 0) {
    SettingEntry& dispmode = Setting("DISPMODE");
    if (dispmode.value != 0) WriteBanner();
    dispmode.value |= 1;
    result = OpenRegisterPort();
  }
  if (result == 0) last = RunTransfer(result);

  const JobOutcome outcome = DecideResult(result, LinkState.Errors, last, ErrorFrameNumber());
  JobStatus = outcome.code;
  if (outcome.code != 0) {
    WriteOutput("-\b");
    ReportResult(outcome.code, outcome.text);
  } else {
    WriteOutput("OK.");
  }
  return outcome.code;
}
