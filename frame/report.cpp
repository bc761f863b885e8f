/*
 * Turns table-library errors and job results into reports. FrameReporters join the library's texts
 * into one message and pass it to ReportJobError, which uses the profile's report or the default.
 * The default writes an E-code report to the memo and, when ERRFILE names one, to an error file.
 * Severe errors also abort the job and throw SilentAbort, which the form's job runner swallows.
 */
#include "frame/report.h"
#include "dbf/context4.h"
#include "dbf/error4.h"
#include "frame/job_host.h"
#include "frame/oem_chars.h"
#include "frame/program_profile.h"
#include "frame/settings.h"
#include "frame/output.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/user_files.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int32_t CurrentRecordNumber = 0;
int32_t CurrentItemNumber = 0;

namespace {

constexpr size_t kMessageLimit = 256;

// The message is 1250, but a file name among the texts is the file
// system's UTF-8.  The library's own words are ASCII, and a 1250 text is
// no UTF-8: both stay as they are.
std::vector<std::string> Collect(const char* const* texts) {
  std::vector<std::string> collected;
  for (; *texts; ++texts) collected.push_back(Utf8ToCp1250(*texts));
  return collected;
}

std::string TablePrefix(int code) {
  const char* known = db4error_text(code);
  return known ? std::string(known) + ": " : std::string();
}

// The first text that does not fit ends the list.
std::string ErrorMessage(int code, const std::vector<std::string>& texts) {
  std::string message = TablePrefix(code);
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& text = texts[i];
    // The 3 reserves room for the separator; e.g. with a 240-character message, a 14-character
    // text is dropped along with all later ones.
    if (message.size() + text.size() + 3 > kMessageLimit) break;
    if (i > 0) message += ';';
    message += text;
  }
  return message;
}

std::string FatalMessage(int code, const std::vector<std::string>& texts) {
  std::string message = TablePrefix(code);
  for (const std::string& text : texts) {
    // Every text, the last one included, gets '; ' after it.
    if (message.size() + text.size() + 4 > kMessageLimit) break;
    message += text + "; ";
  }
  return message;
}

int RunningAbort(db4context* context) {
  const ProgramProfile* program = RunningProgram();
  return program && program->abortJob ? program->abortJob(context) : AbortJob(context);
}

int ReportLibraryError(db4context* context, int code, const char* const* texts) {
  if (context) context->error_code = code;
  ReportJobError(code, ErrorMessage(code, Collect(texts)).c_str());
  return code;
}

void ReportSevereLibraryError(int code, const char* const* texts) {
  ReportJobError(code, FatalMessage(code, Collect(texts)).c_str());
  // The job takes the code and its tables are closed; nothing of the
  // failed operation runs any more.
  db4context holder{};
  holder.error_code = code;
  RunningAbort(&holder);
  throw SilentAbort{};
}

}  // namespace

const db4reporters FrameReporters = {ReportLibraryError, ReportSevereLibraryError};

void ReportJobError(int code, const char* text) {
  const ProgramProfile* program = RunningProgram();
  if (!program) return;
  if (program->report)
    program->report(code, text);
  else
    ReportResultDefault(code, text);
}

void ReportResultDefault(int code, const char* text) {
  char head[32];
  // Example: code 7 gives 'E007' and a CRLF; record and item numbers are appended only when either
  // one is nonzero.
  std::snprintf(head, sizeof head, "E%03i\r\n", code);
  std::string tail;
  if (CurrentRecordNumber != 0 || CurrentItemNumber != 0) {
    char numbers[48];
    std::snprintf(numbers, sizeof numbers, "\r\nR%li\r\n#%i", static_cast<long>(CurrentRecordNumber),
                  static_cast<int>(CurrentItemNumber));
    tail = numbers;
  }
  const std::string report = FitReport(head, text, tail);

  const SettingEntry* dispmode = ProgramSetting("DISPMODE");
  if (dispmode && (dispmode->value & 1)) {
    std::string line = "\n*" + report + ".\n";
    // Every CR after the leading '\n*' becomes ',' and every LF becomes a space, so 'E007\r\ntext'
    // shows as 'E007, text' on one line.
    for (size_t i = 2; i < line.size(); ++i) {
      if (line[i] == '\r') line[i] = ',';
      else if (line[i] == '\n') line[i] = ' ';
    }
    WriteOutput(line.c_str());
  } else {
    // Without DISPMODE bit 0 only a '-' is written, and the backspace leaves the cursor on it.
    WriteOutput("-\b");
  }
  const SettingEntry* name = ProgramSetting("ERRFILE");
  const SettingEntry* codepage = ProgramSetting("CODEPAGE");
  // Only a CODEPAGE of 1250 or -1250 keeps the file in 1250; a missing row means conversion to
  // 852.
  const bool keep1250 = codepage && CodePageOf(codepage->value) == 1250;
  WriteErrorFile(name ? name->text : nullptr, report, !keep1250);
}

void AbortOnLibraryError(db4context* context) {
  // Only negative codes, the table library's own, abort the job.
  if (context->error_code < 0) RunningAbort(context);
}

std::string FitReport(const std::string& head, const char* text, const std::string& tail) {
  constexpr size_t limit = 255;
  std::string body = text ? text : "";
  const size_t used = head.size() + tail.size();
  // Example: a head of 6 and a tail of 20 characters leave 229 for the body; when head and tail
  // alone reach 255, the body is emptied.
  body.resize(std::min(body.size(), used < limit ? limit - used : 0));
  return head + body + tail;
}

void WriteErrorFile(const char* name, std::string report, bool toOem) {
  if (!name || !*name) return;
  // A FIFO or a device is no error file: its open could wait for good.
  FileHandle file(OpenUserFile(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!file.valid()) return;
  if (toOem) {
    for (char& c : report) c = static_cast<char>(ToOemChar(static_cast<unsigned char>(c)));
  }
  WriteAll(file.get(), report.data(), report.size());
}
