/*
 * Stands in for the library's two report calls in the table tests. Each call appends its code, a
 * severe flag and its texts to one log that the whole process shares. db4error also stores the
 * code in the context and returns it, while db4fatal simply returns.
 */
#include "tests/dbf/reporter_log.h"
#include "dbf/context4.h"
#include "dbf/error4.h"
#include <cstdarg>

// The log is a function-local static, so it exists before the first report and stays the same
// object for every test.
std::vector<LoggedReport>& Reports() {
  static std::vector<LoggedReport> reports;
  return reports;
}

namespace {
std::vector<std::string> collect(const char* first, va_list rest) {
  std::vector<std::string> texts;
  // Texts are read until the first null pointer, so every caller must end its list with nullptr; a
  // null first text gives an empty list.
  for (const char* t = first; t; t = va_arg(rest, const char*)) texts.emplace_back(t);
  return texts;
}
}  // namespace

extern "C" int db4error(db4context* context, int code, const char* text1, ...) {
  va_list rest;
  va_start(rest, text1);
  Reports().push_back({code, false, collect(text1, rest)});
  va_end(rest);
  context->error_code = code;
  return code;
}

// Returns, unlike the program's reporter: the library must give up the
// operation by itself.
extern "C" void db4fatal(int code, const char* text1, ...) {
  va_list rest;
  va_start(rest, text1);
  Reports().push_back({code, true, collect(text1, rest)});
  va_end(rest);
}
