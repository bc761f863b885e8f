/*
 * Tests StepSpinner, which rewrites the end of the last memo line and the progress bar from the
 * JobParams progress counters. A case writes a line ending in a mark, waits past 100 ms and steps.
 * With DISPMODE 3 and a total, the mark becomes a right-aligned percentage and the bar takes the
 * same number; without a total, the mark turns through a cycle. A fake clock source shows the 100
 * ms limit and that a set JobStatus makes StepSpinner return false.
 */
#include <gtest/gtest.h>

#include <string>

#include "dovremik/job_params.h"
#include "dovremik/job_state.h"
#include "dovremik/progress.h"
#include "dovremik/settings.h"
#include "frame/job_host.h"
#include "frame/output.h"
#include "frame/timing.h"
#include "platform/clock.h"

namespace {

struct SpinnerCase {
  const char* what;
  int dispmode;
  int32_t total;
  int32_t done;
  const char* line;  // the memo line ".abc" after one mark
  int bar;           // progress bar afterwards; -1 unchanged
};

// The percentage is done out of total: 100 of 200 gives 50 and 7 of 100 gives " 7". Done at or
// past the total, or negative, shows 99. The 1e9-of-2e9 case still expects 50, where done times
// 100 would not fit in 32 bits.
const SpinnerCase Cases[] = {
    {"half done", 3, 200, 100, ".ab50%", 50},
    {"all done shows 99", 3, 200, 200, ".ab99%", 99},
    {"beyond the total shows 99", 3, 100, 150, ".ab99%", 99},
    {"negative shows 99", 3, 100, -5, ".ab99%", 99},
    {"large counts", 3, 2000000000, 1000000000, ".ab50%", 50},
    {"single digit right-aligned", 3, 100, 7, ".ab 7%", 7},
};

class SpinnerTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetJobState(); }
  void TearDown() override { ResetJobState(); }
};

TEST_F(SpinnerTest, ShowsThePercentage) {
  for (const SpinnerCase& c : Cases) {
    Setting("DISPMODE").value = c.dispmode;
    JobParams.ProgressTotal = c.total;
    JobParams.ProgressDone = c.done;
    WriteOutput("\n.abc");
    // Waits on the real clock so that each step falls outside the 100 ms limit.
    WaitMs(110);
    EXPECT_TRUE(StepSpinner()) << c.what;
    EXPECT_EQ(MemoLines().back(), c.line) << c.what;
    EXPECT_EQ(BarPosition(), c.bar) << c.what;
  }
}

TEST_F(SpinnerTest, TurnsTheMarkWithoutATotal) {
  Setting("DISPMODE").value = 3;
  JobParams.ProgressTotal = 0;
  std::string marks;
  WriteOutput("\n.x");
  // Five marks are collected, so the test passes whichever mark the cycle starts on.
  for (int i = 0; i < 5; ++i) {
    WaitMs(110);
    StepSpinner();
    marks += MemoLines().back().substr(2);
  }
  // The cycle runs %, -, \, | and starts again; each mark overwrites the last.
  EXPECT_NE(std::string("%-\\|%-\\|%-\\|").find(marks), std::string::npos) << marks;
  // Only one mark follows ".x" after all the steps.
  EXPECT_EQ(MemoLines().back().size(), 3u);
}

// Read by FakeClock, so the test sets the time each step sees.
uint32_t FakeNow = 0;
uint32_t FakeClock() { return FakeNow; }

TEST_F(SpinnerTest, AtMostOneMarkPer100Ms) {
  Setting("DISPMODE").value = 1;
  FakeNow = 5000;
  platform::SetClockSource(&FakeClock);
  // The destructor puts back the real clock even when an assertion ends the test early.
  struct Restore { ~Restore() { platform::SetClockSource(nullptr); } } restore;
  WriteOutput("\n.x");
  EXPECT_TRUE(StepSpinner());
  const std::string first = MemoLines().back();
  FakeNow += 99;
  EXPECT_TRUE(StepSpinner());  // within 100 ms: no output, the mark stays
  EXPECT_EQ(MemoLines().back(), first);
  FakeNow += 1;
  EXPECT_TRUE(StepSpinner());
  EXPECT_NE(MemoLines().back(), first);
  EXPECT_EQ(MemoLines().back().size(), first.size());  // the new mark overwrites the old
  // A nonzero JobStatus makes StepSpinner return false even after the 100 ms have passed.
  JobStatus = 216;
  FakeNow += 100;
  EXPECT_FALSE(StepSpinner());
}

}  // namespace
