#pragma once
// The driver's parts as the running program does them, from a fresh state:
// a job's errors go to Q.ERR in a directory of the test's own.

#include <gtest/gtest.h>

#include <string>

#include "frame/program_profile.h"
#include "quarnel/job_state.h"
#include "quarnel/program.h"
#include "quarnel/settings.h"
#include "tests/support/temp_dir.h"

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetJobState();
    SetRunningProgram(&QuarnelProfile);
    errFile_ = dir_.File("Q.ERR");
    Setting("ERRFILE").text = errFile_.data();
  }
  void TearDown() override {
    ResetJobState();
    SetRunningProgram(nullptr);
  }

  testsupport::TempDir dir_{"quarnel-driver"};
  std::string errFile_;
};
