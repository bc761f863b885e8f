/*
 * Tests the spinner mark written into the output memo and the progress strip of blocks. Each test
 * starts from reset job and output state. It drives PaintProgress with step, repaint, success and
 * failure modes, then checks the brightness, block count, last mode and the rectangles that
 * PaintStripNow reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/output.h"
#include "quarnel/job_state.h"
#include "quarnel/link_state.h"
#include "quarnel/progress.h"

namespace {

class StripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetJobState();
    ResetOutput();
  }
  void TearDown() override { ResetJobState(); }
  // The default size of 432 by 17 is the width at which a finished strip holds 27 blocks.
  std::vector<platform::PaintRect> Rects(int width = 432, int height = 17) {
    std::vector<platform::PaintRect> r;
    PaintStripNow(width, height, r);
    return r;
  }
};

TEST_F(StripTest, MarkTurnsAndOverwritesItself) {
  WriteOutput("\n.x");
  std::string marks;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(StepSpinner());
    // The mark sits after the ".x" prefix at column 2, and the cursor returning to column 2 shows
    // that each new mark overwrites the previous one.
    marks += MemoLines().back().substr(2);
    EXPECT_EQ(OutputCursorColumn(), 2);
  }
  EXPECT_EQ(marks, "/-\\|/");
}

TEST_F(StripTest, BrightnessRunsAsATriangleWave) {
  // From 128, each step adds 16 up to 240, then falls by 16 to 64 and turns upward again; twenty
  // steps give twenty blocks.
  const int expected[] = {144, 160, 176, 192, 208, 224, 240, 224, 208, 192, 176, 160,
                          144, 128, 112, 96,  80,  64,  80,  96};
  for (int b : expected) {
    PaintProgress(StripStep);
    EXPECT_EQ(ProgressStrip.Brightness, b);
  }
  EXPECT_EQ(ProgressStrip.BlockCount, 20);
}

TEST_F(StripTest, EmptyBeforeTheFirstStep) {
  EXPECT_TRUE(Rects().empty());
  PaintProgress(StripRepaint);
  EXPECT_TRUE(Rects().empty());
}

TEST_F(StripTest, DuringAJobOnlyTheBrighterHalfIsDrawn) {
  for (int i = 0; i < 3; ++i) PaintProgress(StripStep);  // brightness 176, step +16
  // Blocks at 0, 16, 32 with 176, 160, 144: the last is too dim.
  const auto r = Rects();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].left, 2);
  EXPECT_EQ(r[0].top, 2);
  EXPECT_EQ(r[0].right, 14);
  EXPECT_EQ(r[0].bottom, 14);
  // The green 0xB0 equals the brightness 176, and 160 gives 0xA0 for the next block. Blocks are 16
  // px apart with a 2 px inset, so the second block starts at 18.
  EXPECT_EQ(r[0].fill, 0x00B000u);
  EXPECT_EQ(r[0].outline, 0x008000u);
  EXPECT_EQ(r[1].left, 18);
  EXPECT_EQ(r[1].fill, 0x00A000u);
}

TEST_F(StripTest, FinishedStripHas27BlocksAtDesignWidth) {
  PaintProgress(StripSuccess);
  const auto r = Rects();
  ASSERT_EQ(r.size(), 27u);
  // The 27th block starts at 2 + 26 × 16 = 418 and ends at 430.
  EXPECT_EQ(r.back().left, 418);
  EXPECT_EQ(r.back().right, 430);
  // From 128 the wave runs down first: 128, 112, ... 64, 80.
  EXPECT_EQ(r[0].fill, 0x008000u);
  EXPECT_EQ(r[1].fill, 0x007000u);
  EXPECT_EQ(r[4].fill, 0x004000u);
  EXPECT_EQ(r[5].fill, 0x005000u);
  for (const auto& b : r) EXPECT_EQ(b.outline, 0x008000u);
}

TEST_F(StripTest, FailureIsRedAndStaysOnRepaint) {
  PaintProgress(StripStep);
  PaintProgress(StripFailure);
  EXPECT_EQ(ProgressStrip.BlockCount, 1);  // the end takes no step
  PaintProgress(StripRepaint);
  EXPECT_EQ(ProgressStrip.LastMode, StripFailure);
  EXPECT_EQ(ProgressStrip.Brightness, 144);
  const auto r = Rects(100, 17);
  // At width 100, blocks start at 0, 16, ... 96, which gives 7 blocks.
  ASSERT_EQ(r.size(), 7u);  // 0 .. 96
  // The red 0x90 is the brightness 144 kept from the single step.
  EXPECT_EQ(r[0].fill, 0x900000u);
  EXPECT_EQ(r[0].outline, 0x800000u);
}

TEST_F(StripTest, RepaintTakesNoStep) {
  PaintProgress(StripStep);
  PaintProgress(StripStep);
  // Mode 7 leaves brightness, block count and last mode exactly as a repaint does.
  PaintProgress(7);
  PaintProgress(StripRepaint);
  EXPECT_EQ(ProgressStrip.Brightness, 160);
  EXPECT_EQ(ProgressStrip.BlockCount, 2);
  EXPECT_EQ(ProgressStrip.LastMode, StripStep);
}

TEST_F(StripTest, AbortMakesBothFalse) {
  EXPECT_TRUE(PaintProgress(StripStep));
  // After the abort, both the spinner and the strip report false.
  SetLinkAbort();
  EXPECT_FALSE(StepSpinner());
  EXPECT_FALSE(PaintProgress(StripSuccess));
}

}  // namespace
