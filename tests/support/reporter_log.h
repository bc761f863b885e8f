// The table library's reports, kept for a test: LogLibraryReports installs
// log_reporters as the library's default (every context db4init sets up
// takes them, and db4fatal reports through them); a context can also take
// them by itself after db4init.  Header only; the test links dbf.
#pragma once

#include <string>
#include <vector>

#include "dbf/context4.h"
#include "dbf/error4.h"

// What the library reported through db4error and db4fatal.
struct reported_error {
  bool fatal;
  int code;
  std::vector<std::string> texts;
  bool operator==(const reported_error&) const = default;
};

// The reports since the last clear.
inline std::vector<reported_error>& reported_errors() {
  static std::vector<reported_error> reports;
  return reports;
}

namespace testsupport {

inline std::vector<std::string> LoggedTexts(const char* const* texts) {
  std::vector<std::string> logged;
  for (; *texts != nullptr; ++texts) logged.emplace_back(*texts);
  return logged;
}

inline int LogError(db4context* context, int code, const char* const* texts) {
  reported_errors().push_back({false, code, LoggedTexts(texts)});
  if (context != nullptr) context->error_code = code;
  return code;
}

// Returns, unlike the programs' reporter: the library must give up the
// operation by itself.
inline void LogFatal(int code, const char* const* texts) {
  reported_errors().push_back({true, code, LoggedTexts(texts)});
}

inline constexpr db4reporters log_reporters = {LogError, LogFatal};

// From an empty log on, every report of the library goes to it.
inline void LogLibraryReports() {
  db4set_default_reporters(&log_reporters);
  reported_errors().clear();
}

}  // namespace testsupport
