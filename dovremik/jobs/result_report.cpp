/*
 * Builds a failure report from the code, its text and the current record and item numbers. It
 * shows the report on one terminal line, or as a minus mark, and writes it to the error file.
 */
#include "dovremik/jobs/result_report.h"

#include <cstdio>
#include <string>

#include "frame/oem_chars.h"
#include "frame/output.h"
#include "frame/program_profile.h"
#include "frame/report.h"
#include "frame/settings.h"

namespace {

std::string FormatReport(int code, const char* text) {
  char head[32];
  // The code is padded to three digits: 212 gives "E212" followed by CR LF.
  std::snprintf(head, sizeof head, "E%03i\r\n", code);
  std::string tail;
  // The numbers appear only when a job set them; record 15, item 3 adds R15 and #3.
  if (CurrentRecordNumber != 0 || CurrentItemNumber != 0) {
    char numbers[48];
    std::snprintf(numbers, sizeof numbers, "\r\nR%li\r\n#%i", static_cast<long>(CurrentRecordNumber),
                  static_cast<int>(CurrentItemNumber));
    tail = numbers;
  }
  return FitReport(head, text, tail);
}

}  // namespace

void ReportResult(int code, const char* text) {
  const std::string report = FormatReport(code, text);
  const SettingEntry* dispmode = ProgramSetting("DISPMODE");
  if (dispmode && (dispmode->value & 1)) {
    std::string line = "\n*" + report + ".\n";
    // Starting after the leading newline and star, line breaks become commas and spaces, so the
    // report fits one terminal line.
    for (size_t i = 2; i < line.size(); ++i) {
      if (line[i] == '\r') line[i] = ',';
      else if (line[i] == '\n') line[i] = ' ';
    }
    WriteOutput(line.c_str());
  } else {
    WriteOutput("-\b");
  }
  const SettingEntry* name = ProgramSetting("ERRFILE");
  const SettingEntry* codepage = ProgramSetting("CODEPAGE");
  // The file text is converted unless the code page setting resolves to 1250.
  const bool keep1250 = codepage && CodePageOf(codepage->value) == 1250;
  WriteErrorFile(name ? name->text : nullptr, report, !keep1250);
}
