#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/front_end.h"
#include "platform/headless.h"
#include "tests/frame_host/test_form.h"

namespace {

using Lines = std::vector<std::string>;

TEST(MemoPrinter, PrintsEachLineOnceWhenCompleteAndTheRestAtTheEnd) {
  platform::MemoPrinter printer;
  Lines out;
  auto print = [&](const std::string& s) { out.push_back(s); };
  // Open last line: held back.
  printer.Flush({"", "Spojenie"}, 0, false, false, print);
  EXPECT_EQ(out, (Lines{""}));
  // The same line, now complete, and one more open line.
  printer.Flush({"", "Spojenie OK", "Čítam"}, 0, false, false, print);
  EXPECT_EQ(out, (Lines{"", "Spojenie OK"}));
  // Lines dropped from the top were printed before they went.
  printer.Flush({"Spojenie OK", "Čítam 100%", "x"}, 1, true, false, print);
  EXPECT_EQ(out, (Lines{"", "Spojenie OK", "Čítam 100%", "x"}));
  printer.Flush({"Spojenie OK", "Čítam 100%", "x"}, 1, true, true, print);
  EXPECT_EQ(out.size(), 4u);
  printer.Flush({"Čítam 100%", "x", "koniec"}, 2, false, true, print);
  EXPECT_EQ(out.back(), "koniec");
  EXPECT_EQ(out.size(), 5u);
}

struct PlaceCase {
  int width, height;
  platform::ControlPlace memo, bar, button;
};

TEST(PlaceControl, FollowsTheAnchors) {
  const auto& f = kTestFormLayout;
  const PlaceCase cases[] = {
      {458, 162, {8, 8, 446, 85, 0}, {8, 100, 446, 17, 0}, {159, 124, 137, 25, 0}},
      // The usage case: client height 550.
      {458, 550, {8, 8, 446, 473, 0}, {8, 488, 446, 17, 0}, {159, 512, 137, 25, 0}},
      {558, 162, {8, 8, 546, 85, 0}, {8, 100, 546, 17, 0}, {209, 124, 137, 25, 0}},
  };
  for (const auto& c : cases) {
    auto check = [&](const platform::ControlPlace& design, const platform::ControlPlace& want) {
      auto got = platform::PlaceControl(design, f, c.width, c.height);
      EXPECT_EQ(got.left, want.left);
      EXPECT_EQ(got.top, want.top);
      EXPECT_EQ(got.width, want.width);
      EXPECT_EQ(got.height, want.height);
    };
    check(f.memo, c.memo);
    check(f.bar, c.bar);
    check(f.button, c.button);
  }
}

}  // namespace
