// Skips for tests that need a tool from outside the project: the test says
// what to install instead of failing on its absence.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/table_dump.h"

namespace testsupport {

// Empty when the program is on PATH; else which Debian package brings it.
inline std::string MissingTool(const std::string& program, const std::string& package) {
  if (!FindInPath(program).empty()) return "";
  return program + " is not installed (Debian package " + package + ")";
}

}  // namespace testsupport

// Ends the test as skipped when the independent table reader is missing;
// checks made before it still count.
#define SKIP_WITHOUT_DBF_READER()                                              \
  do {                                                                         \
    if (const std::string why = testsupport::MissingDbfReader(); !why.empty()) \
      GTEST_SKIP() << why;                                                     \
  } while (0)
