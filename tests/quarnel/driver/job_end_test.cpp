/*
 * Tests how the main form ends a job that stops before any port is used: a usage request, a
 * missing settings file (200) or a missing register line (201). Each test builds a TfrmMain from a
 * command line, lets WMUser run the job once, and then reads the end state. That end state is the
 * job status, the progress strip's last mode and whether the form closed. SetUp and TearDown reset
 * the shared job state and the running program, so no test sees another's status.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/job_host.h"
#include "frame/main_form.h"
#include "frame/output.h"
#include "frame/program_profile.h"
#include "quarnel/job_request.h"
#include "quarnel/job_state.h"
#include "quarnel/program.h"
#include "quarnel/progress.h"
#include "quarnel/settings.h"
#include "tests/support/temp_dir.h"

namespace {

// The form's end of a job that fails before it touches a port: no
// settings file (200) or no register line (201).
class JobEnd : public ::testing::Test {
 protected:
  // Reset before the program is set, so the profile is installed on clean job state and the output
  // capture starts empty.
  void SetUp() override {
    ResetJobState();
    SetRunningProgram(&QuarnelProfile);
    ResetOutput();
  }
  void TearDown() override {
    ResetJobState();
    SetRunningProgram(nullptr);
  }

  // Runs the job of `args` (after the program) through the form's end.
  bool RunToEnd(std::vector<std::string> args) {
    // Builds a C-style argv with the program name first, then each argument, then a terminating
    // null that argc leaves out. For example, {"01", "a2"} gives four slots and argc 3. `args` is
    // taken by value, so the data() pointers stay valid until the form is done.
    std::vector<char*> argv{const_cast<char*>("quarnel")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    TfrmMain form(QuarnelProfile, static_cast<int>(argv.size()) - 1, argv.data());
    form.WMUser();
    // The job must end exactly once, whatever its outcome.
    EXPECT_EQ(form.jobEnded, 1);
    return form.closed();
  }

  // Declared before here_ because members are built in order: the directory must exist before it
  // becomes the current one, and it is removed only after here_ has switched back.
  testsupport::TempDir dir_{"quarnel-end"};
  testsupport::CurrentDir here_{dir_.Path()};
};

TEST_F(JobEnd, UsageKeepsTheWindowWithoutAnEndState) {
  // With no arguments only the usage is shown: status -1, the strip is never set to an end mode,
  // and the window stays.
  EXPECT_FALSE(RunToEnd({}));
  EXPECT_EQ(JobStatus, -1);
  EXPECT_EQ(ProgressStrip.LastMode, StripStep);
  EXPECT_EQ(ProgressStrip.BlockCount, 0);
}

TEST_F(JobEnd, FailureTurnsTheStripRedAndCloses) {
  EXPECT_TRUE(RunToEnd({"01", "a2"}));
  EXPECT_EQ(JobStatus, 200);
  EXPECT_EQ(ProgressStrip.LastMode, StripFailure);
}

TEST_F(JobEnd, FailureWithErrExitZeroStaysOpen) {
  // The settings file now exists, so the failure moves from 200 to 201.
  dir_.Write("QUARNEL.INI", "ERREXIT=0\n");
  EXPECT_FALSE(RunToEnd({"01", "a2"}));
  EXPECT_EQ(JobStatus, 201);
  EXPECT_EQ(ProgressStrip.LastMode, StripFailure);
}

}  // namespace
