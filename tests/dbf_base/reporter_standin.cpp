// Recording stand-ins for the reporters that the programs supply.
#include "tests/dbf_base/reporter_standin.h"
#include "dbf/context4.h"
#include "dbf/error4.h"

#include <cstdarg>

std::vector<reported_error>& reported_errors() {
  static std::vector<reported_error> reports;
  return reports;
}

namespace {

std::vector<std::string> collect(const char* first, va_list rest) {
  std::vector<std::string> texts;
  for (const char* text = first; text != nullptr; text = va_arg(rest, const char*)) texts.emplace_back(text);
  return texts;
}

}  // namespace

extern "C" int db4error(db4context* context, int code, const char* text1, ...) {
  va_list rest;
  va_start(rest, text1);
  reported_errors().push_back({false, code, collect(text1, rest)});
  va_end(rest);
  if (context != nullptr) context->error_code = code;
  return code;
}

// Returns, unlike the programs' reporter: the library must give up the
// operation by itself.
extern "C" void db4fatal(int code, const char* text1, ...) {
  va_list rest;
  va_start(rest, text1);
  reported_errors().push_back({true, code, collect(text1, rest)});
  va_end(rest);
}
