// The library's error reports: the quiet and default reporters, db4error and db4fatal.
#include "dbf/context4.h"
#include "dbf/error4.h"

#include <atomic>
#include <cstdarg>
#include <vector>

namespace {

int quiet_error(db4context* context, int code, const char* const*) {
  if (context != nullptr) context->error_code = code;
  return code;
}

void quiet_fatal(int, const char* const*) {}

// Used by every context whose own reporters are null; it starts at the quiet pair and is read and
// set through an atomic pointer.
constinit std::atomic<const db4reporters*> default_reporters{&db4quiet_reporters};

// The texts up to the null pointer, and the null pointer.
std::vector<const char*> texts_of(const char* first, va_list rest) {
  std::vector<const char*> texts;
  // The caller's list must end with a null pointer, since reading stops only there; the null kept
  // at the end lets a reporter walk the texts without a count.
  for (const char* text = first; text != nullptr; text = va_arg(rest, const char*)) texts.push_back(text);
  texts.push_back(nullptr);
  return texts;
}

}  // namespace

const db4reporters db4quiet_reporters = {quiet_error, quiet_fatal};

void db4set_default_reporters(const db4reporters* reporters) {
  // A null argument brings back the quiet pair, so db4default_reporters always has a set to hand
  // out.
  default_reporters = reporters != nullptr ? reporters : &db4quiet_reporters;
}

const db4reporters& db4default_reporters() { return *default_reporters; }

int db4error(db4context* context, int code, const char* text1, ...) {
  va_list rest;
  va_start(rest, text1);
  const std::vector<const char*> texts = texts_of(text1, rest);
  va_end(rest);
  // A context's own reporters come first; with no context the default set gets a null context, and
  // quiet_error then stores nothing.
  const db4reporters& reporters =
      context != nullptr && context->reporters != nullptr ? *context->reporters : db4default_reporters();
  return reporters.error(context, code, texts.data());
}

void db4fatal(int code, const char* text1, ...) {
  va_list rest;
  va_start(rest, text1);
  const std::vector<const char*> texts = texts_of(text1, rest);
  va_end(rest);
  // A fatal report has no context, so only the default set sees it; quiet_fatal returns at once,
  // so callers must return after it themselves.
  db4default_reporters().fatal(code, texts.data());
}
