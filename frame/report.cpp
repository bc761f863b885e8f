#include "frame/report.h"
#include "dbf/context4.h"
#include "dbf/error4.h"
#include "frame/job_host.h"
#include "frame/oem_chars.h"
#include "frame/output.h"
#include "frame/settings.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

int32_t CurrentRecordNumber = 0;
int32_t CurrentItemNumber = 0;

namespace {

constexpr size_t report_limit = 255;  // the report buffer without its NUL
constexpr size_t message_limit = 256;

const SettingEntry* Setting(const char* key) {
  return ProgramSettings ? FindSetting(ProgramSettings, key) : nullptr;
}

// Only the text gives way when the report would pass its buffer: the code,
// record and item lines are what a calling program reads.
std::string FormatReport(int code, const char* text) {
  char head[32];
  std::snprintf(head, sizeof head, "E%03i\r\n", code);
  std::string tail;
  if (CurrentRecordNumber != 0 || CurrentItemNumber != 0) {
    char numbers[48];
    std::snprintf(numbers, sizeof numbers, "\r\nR%li\r\n#%i", static_cast<long>(CurrentRecordNumber),
                  static_cast<int>(CurrentItemNumber));
    tail = numbers;
  }
  std::string body = text ? text : "";
  const size_t room = report_limit - std::string(head).size() - tail.size();
  if (body.size() > room) body.resize(room);
  return head + body + tail;
}

void WriteErrorFile(std::string report) {
  const SettingEntry* name = Setting("ERRFILE");
  if (!name || !name->text || !*name->text) return;
  const SettingEntry* codepage = Setting("CODEPAGE");
  // Compared both ways: abs of the lowest value a setting can take overflows.
  const bool keep_1250 = codepage && (codepage->value == 1250 || codepage->value == -1250);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name->text, "wb"), &std::fclose);
  if (!file) return;  // no file, no message: the terminal line stands
  if (!keep_1250) {
    for (char& c : report) c = static_cast<char>(ToOemChar(static_cast<unsigned char>(c)));
  }
  std::fwrite(report.data(), 1, report.size(), file.get());
}

std::vector<const char*> Collect(const char* first, va_list rest) {
  std::vector<const char*> texts;
  for (const char* t = first; t; t = va_arg(rest, const char*)) texts.push_back(t);
  return texts;
}

std::string TablePrefix(int code) {
  const char* known = db4error_text(code);
  return known ? std::string(known) + ": " : std::string();
}

// The first text that does not fit ends the list.
std::string ErrorMessage(int code, const std::vector<const char*>& texts) {
  std::string message = TablePrefix(code);
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string text = texts[i];
    if (message.size() + text.size() + 3 > message_limit) break;
    if (i > 0) message += ';';
    message += text;
  }
  return message;
}

std::string FatalMessage(int code, const std::vector<const char*>& texts) {
  std::string message = TablePrefix(code);
  for (const char* t : texts) {
    const std::string text = t;
    if (message.size() + text.size() + 4 > message_limit) break;
    message += text + "; ";
  }
  return message;
}

}  // namespace

void ReportJobError(int code, const char* text) {
  const std::string report = FormatReport(code, text);
  const SettingEntry* dispmode = Setting("DISPMODE");
  if (dispmode && (dispmode->value & 1)) {
    std::string line = "\n*" + report + ".\n";
    for (size_t i = 2; i < line.size(); ++i) {
      if (line[i] == '\r') line[i] = ',';
      else if (line[i] == '\n') line[i] = ' ';
    }
    WriteOutput(line.c_str());
  } else {
    WriteOutput("-\b");
  }
  WriteErrorFile(report);
}

void AbortOnLibraryError(db4context* context) {
  if (context->error_code < 0) AbortJob(context);
}

extern "C" int db4error(db4context* context, int code, const char* text1, ...) {
  va_list rest;
  va_start(rest, text1);
  const std::vector<const char*> texts = Collect(text1, rest);
  va_end(rest);
  if (context) context->error_code = code;
  ReportJobError(code, ErrorMessage(code, texts).c_str());
  return code;
}

extern "C" void db4fatal(int code, const char* text1, ...) {
  va_list rest;
  va_start(rest, text1);
  const std::vector<const char*> texts = Collect(text1, rest);
  va_end(rest);
  ReportJobError(code, FatalMessage(code, texts).c_str());
  // The job takes the code and its tables are closed; nothing of the
  // failed operation runs any more.
  db4context holder{};
  holder.error_code = code;
  AbortJob(&holder);
  throw SilentAbort{};
}
