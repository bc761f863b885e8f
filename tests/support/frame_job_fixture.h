// A job of a running program on the frame, for GoogleTest tests of the
// frame's job parts (header only; the test links the frame and the table
// library): a directory of its own, the frame's table context, and a
// running program whose report hook keeps every report.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "frame/job_host.h"
#include "frame/program_profile.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "tests/support/job_tables.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class FrameJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reports().clear();
    program.report = Keep;
    SetRunningProgram(&program);
    CurrentRecordNumber = 0;
    CurrentItemNumber = 0;
    JobStatus = 0;
    OpenJobTables();
  }

  void TearDown() override {
    CloseJobTables();
    SetRunningProgram(nullptr);
    JobStatus = 0;
  }

  // Each report as its code and text: "-60 Otvaranie suboru: ...".
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }
  static void Keep(int code, const char* text) { Reports().push_back(std::to_string(code) + " " + text); }
  static std::string LastReport() { return Reports().empty() ? "" : Reports().back(); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }

  TempDir temp{"framejob"};
  std::filesystem::path dir{temp.Path()};
  ProgramProfile program{};
};

}  // namespace testsupport
