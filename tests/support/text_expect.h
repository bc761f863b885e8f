#pragma once
// Checks of program output for GoogleTest tests (header only: the support
// library itself has no GoogleTest inside).

#include <gtest/gtest.h>

#include <string>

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

}  // namespace testsupport
