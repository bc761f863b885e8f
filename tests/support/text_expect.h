// Checks of program output for GoogleTest tests (header only: the support
// library itself has no GoogleTest inside).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"

namespace testsupport {

// A UTF-8 text written as a u8 literal (test sources compile narrow
// literals to code page 1250).
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The text holds `part`; the failure message shows both.
inline ::testing::AssertionResult Has(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "missing \"" << part << "\" in:\n" << text;
}
inline ::testing::AssertionResult Lacks(const std::string& text, const std::string& part) {
  if (text.find(part) == std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "unexpected \"" << part << "\" in:\n" << text;
}

// The run started, ended by itself and left no sanitizer report on its
// standard error.
inline ::testing::AssertionResult EndedCleanly(const RunResult& run) {
  if (!run.started) return ::testing::AssertionFailure() << "did not start";
  if (run.killed) return ::testing::AssertionFailure() << "killed at the time limit";
  for (const char* report : {"runtime error", "Sanitizer"})
    if (run.err.find(report) != std::string::npos)
      return ::testing::AssertionFailure() << "sanitizer report:\n" << run.err;
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
