// What the first program hands the frame: its form.

#include <gtest/gtest.h>

#include "dovremik/program.h"

namespace {

// Compares one control's left, top, width, height and anchor bits with the expected values.
void ExpectPlace(const platform::ControlPlace& got, int left, int top, int width, int height, unsigned anchors) {
  EXPECT_EQ(got.left, left);
  EXPECT_EQ(got.top, top);
  EXPECT_EQ(got.width, width);
  EXPECT_EQ(got.height, height);
  EXPECT_EQ(got.anchors, anchors);
}

// The memo is anchored on all sides, the bar on the left, right and bottom, and the button on the
// bottom only.
TEST(DovremikProfile, FormAndItsControls) {
  const platform::FormLayout& f = DovremikProfile.layout;
  EXPECT_EQ(f.clientWidth, 458);
  EXPECT_EQ(f.clientHeight, 162);
  EXPECT_FALSE(f.fixedBorder);
  ExpectPlace(f.memo, 8, 8, 446, 85, platform::kAnchorAll);
  ExpectPlace(f.bar, 8, 100, 446, 17, platform::kAnchorLeft | platform::kAnchorRight | platform::kAnchorBottom);
  ExpectPlace(f.button, 159, 124, 137, 25, platform::kAnchorBottom);
}

}  // namespace
