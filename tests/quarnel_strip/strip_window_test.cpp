// The strip as the window shows it: a failed job's red blocks, found on the
// screen of a virtual X server at the blocks' places, also after the window
// was covered and shown again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/quarnel_strip/x_capture.h"
#include "tests/support/program_run.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

namespace {

using testsupport::FindInPath;
using testsupport::Process;
using testsupport::RunOptions;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Shot {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The paint box sits at (8, 90) of the client area, 432 x 17; block k's
// rectangle is (8 + 16k + 2, 92) to (8 + 16k + 14, 104), its outline one
// pixel wide.
constexpr int BoxLeft = 8, BoxTop = 90;
int BlockMiddleX(int k) { return BoxLeft + 16 * k + 8; }
constexpr int BlockMiddleY = BoxTop + 8;

TEST(StripWindow, FailedJobShowsRedBlocksAcrossTheStrip) {
  const std::string xvfb = FindInPath("Xvfb"), xdotool = FindInPath("xdotool");
  for (const std::string& why : {testsupport::MissingTool("Xvfb", "xvfb"),
                                 testsupport::MissingTool("xdotool", "xdotool")})
    if (!why.empty()) GTEST_SKIP() << why;
  testsupport::VirtualDisplay display(xvfb);
  if (display.name().empty()) GTEST_SKIP() << "no virtual X server could start";
  testsupport::TempDir dir("strip");

  RunOptions o;
  o.argv = {STRIP_HOST};
  o.directory = dir.Path();
  o.env = {{"DISPLAY", display.name()}, {"XDG_RUNTIME_DIR", dir.Path()},
           {"STRIP_STEPS", "3"}, {"STRIP_RESULT", "128"}};
  o.inputOpen = true;
  Process host(o);
  ASSERT_TRUE(host.Started());

  const std::string id = testsupport::FindWindow(xdotool, "^Sk", display.name(), 20);
  ASSERT_FALSE(id.empty()) << "no window appeared";
  const unsigned long window = std::stoul(id);

  // Three steps leave brightness 176 going up; the end state walks the wave
  // from there down: 176, 160, 144, ...
  const uint32_t expected[] = {0xB00000, 0xA00000, 0x900000, 0x800000, 0x700000};
  auto redStripShown = [&](Shot& shot) {
    shot.pixels = CaptureWindow(display.name(), window, &shot.width, &shot.height);
    if (shot.width < BlockMiddleX(26) + 1 || shot.height < BlockMiddleY + 1) return false;
    for (int k = 0; k < 5; ++k)
      if (shot.At(BlockMiddleX(k), BlockMiddleY) != expected[k]) return false;
    return true;
  };
  Shot shot;
  bool shown = false;
  for (int i = 0; i < 100 && !(shown = redStripShown(shot)); ++i) Pause(100);
  ASSERT_TRUE(shown) << "no red strip at the blocks' places";
  EXPECT_EQ(shot.width, 447);
  EXPECT_EQ(shot.height, 147);
  // The outline in the darker red, the gaps between blocks in the form's
  // colour, and the 27th block at the right end.
  EXPECT_EQ(shot.At(BoxLeft + 2, BlockMiddleY), 0x800000u);
  EXPECT_EQ(shot.At(BoxLeft + 16 * 3 + 13, BoxTop + 2), 0x800000u);
  const uint32_t gap = shot.At(BoxLeft + 16, BlockMiddleY);
  EXPECT_TRUE((gap >> 16) == (gap >> 8 & 0xFF) && (gap & 0xFF) == (gap >> 8 & 0xFF)) << std::hex << gap;  // grey
  EXPECT_EQ(shot.At(BlockMiddleX(26), BlockMiddleY), 0x700000u);  // the wave turned at 64 and 240
  EXPECT_EQ(shot.At(BoxLeft + 16 * 27 + 8, BlockMiddleY), gap);  // no 28th

  // Hidden and shown again: the expose repaints the end state.
  testsupport::RunOnDisplay({xdotool, "windowunmap", "--sync", id}, display.name());
  testsupport::RunOnDisplay({xdotool, "windowmap", "--sync", id}, display.name());
  shown = false;
  for (int i = 0; i < 50 && !(shown = redStripShown(shot)); ++i) Pause(100);
  EXPECT_TRUE(shown) << "the strip was not painted again";
  EXPECT_TRUE(host.Running());  // ERREXIT 0: the window stays open

  // Esc closes it; a key sent before the focus arrived is sent again.
  for (int i = 0; i < 5 && host.Running(); ++i) {
    testsupport::RunOnDisplay({xdotool, "windowfocus", "--sync", id}, display.name());
    testsupport::RunOnDisplay({xdotool, "key", "--window", id, "Escape"}, display.name());
    host.Wait(2000);
  }
  ASSERT_TRUE(host.Wait(5000)) << "Esc did not close the window";
  EXPECT_EQ(host.ExitCode(), 0);
}

}  // namespace
