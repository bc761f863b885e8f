#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/quarnel/e2e/quarnel_fixture.h"
#include "tests/quarnel/e2e/x_capture.h"
#include "tests/support/clock.h"
#include "tests/support/table_dump.h"
#include "tests/support/virtual_display.h"

namespace quarnel_e2e {
namespace {

using testsupport::DisplayLoss;
using testsupport::FindInPath;
using testsupport::FindWindow;
using testsupport::Process;
using testsupport::RunOnDisplay;
using testsupport::VirtualDisplay;

class QuarnelWindow : public QuarnelRun {
 protected:
  void SetUp() override {
    QuarnelRun::SetUp();
    if (!WINDOW_BUILT) GTEST_SKIP() << "configured with -DWINDOW=OFF: the programs have no window";
    xvfb_ = FindInPath("Xvfb");
    xdotool_ = FindInPath("xdotool");
    if (xvfb_.empty() || xdotool_.empty()) GTEST_SKIP() << "Xvfb or xdotool missing";
  }

  std::string xvfb_, xdotool_;
};

TEST_F(QuarnelWindow, UsageWindowHasItsCaptionAndEscClosesIt) {
  VirtualDisplay display(xvfb_);
  if (display.name().empty()) GTEST_SKIP() << "no virtual X server could start";
  RunOptions options = Options({});
  options.env["DISPLAY"] = display.name();
  options.inputOpen = true;
  Process program(options);

  const std::string id = FindWindow(xdotool_, "^Quarnel$", display.name());
  ASSERT_FALSE(id.empty()) << "no window; errors: " << program.Errors(0);
  EXPECT_EQ(RunOnDisplay({xdotool_, "getwindowname", id}, display.name()), "Quarnel\n");
  EXPECT_TRUE(program.Running());

  RunOnDisplay({xdotool_, "windowfocus", id}, display.name());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  RunOnDisplay({xdotool_, "key", "Escape"}, display.name());
  ASSERT_TRUE(program.Wait(10000)) << "Esc did not close the window";
  EXPECT_EQ(program.Output(), "");  // the window shows the memo, not the terminal
}

TEST_F(QuarnelWindow, SuccessfulJobClosesItsWindow) {
  VirtualDisplay display(xvfb_);
  if (display.name().empty()) GTEST_SKIP() << "no virtual X server could start";
  WriteIni("01=10", "ERREXIT=0\n");
  RunOptions options = Options({"01", "a2"});
  options.env["DISPLAY"] = display.name();
  options.inputOpen = true;
  const RunResult run = Run(options);
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(RequestsFor('a').size(), 1u);
  EXPECT_FALSE(dir.Exists("QUARNEL.ERR"));
}

// The strip as the window shows it: a failed job's red blocks found on the
// screen at the blocks' places, also after the window was hidden and shown
// again (the expose paints the end state anew).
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

TEST_F(QuarnelWindow, FailedJobShowsRedBlocksAcrossTheStrip) {
  VirtualDisplay display(xvfb_);
  if (display.name().empty()) GTEST_SKIP() << "no virtual X server could start";
  WriteIni("01=10", "ERREXIT=0\n");
  sim.Change([&](auto& state, auto&) { state.requestErrors['P'] = 10; });
  RunOptions options = Options({"01", "P0"});
  options.env["DISPLAY"] = display.name();
  options.inputOpen = true;
  sim.Start();
  Process program(options);

  const std::string id = FindWindow(xdotool_, "^Quarnel$", display.name(), 20);
  ASSERT_FALSE(id.empty()) << "no window; errors: " << program.Errors(0);
  const unsigned long window = std::stoul(id);

  // No record moved: the wave starts at 128 and runs down first, turns at
  // 64 (block 4) and at 240 (block 15).
  const uint32_t expected[] = {0x800000, 0x700000, 0x600000, 0x500000, 0x400000, 0x500000};
  auto redStripShown = [&](Shot& shot) {
    shot.pixels = CaptureWindow(display.name(), window, &shot.width, &shot.height);
    if (shot.width < BlockMiddleX(26) + 1 || shot.height < BlockMiddleY + 1) return false;
    for (int k = 0; k < 6; ++k)
      if (shot.At(BlockMiddleX(k), BlockMiddleY) != expected[k]) return false;
    return true;
  };
  Shot shot;
  bool shown = false;
  for (int i = 0; i < 100 && !(shown = redStripShown(shot)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(shown) << "no red strip at the blocks' places";
  EXPECT_EQ(shot.width, 447);
  EXPECT_EQ(shot.height, 147);
  // The outline in the darker red, the gaps in the form's grey, the 27th
  // block at the right end and no 28th.
  EXPECT_EQ(shot.At(BoxLeft + 16 + 2, BlockMiddleY), 0x800000u);
  EXPECT_EQ(shot.At(BoxLeft + 16 * 3 + 13, BoxTop + 2), 0x800000u);
  const uint32_t gap = shot.At(BoxLeft + 16, BlockMiddleY);
  EXPECT_TRUE((gap >> 16) == (gap >> 8 & 0xFF) && (gap & 0xFF) == (gap >> 8 & 0xFF)) << std::hex << gap;
  EXPECT_EQ(shot.At(BlockMiddleX(15), BlockMiddleY), 0xF00000u);
  EXPECT_EQ(shot.At(BlockMiddleX(26), BlockMiddleY), 0x400000u);
  EXPECT_EQ(shot.At(BoxLeft + 16 * 27 + 8, BlockMiddleY), gap);

  RunOnDisplay({xdotool_, "windowunmap", "--sync", id}, display.name());
  RunOnDisplay({xdotool_, "windowmap", "--sync", id}, display.name());
  shown = false;
  for (int i = 0; i < 50 && !(shown = redStripShown(shot)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(shown) << "the strip was not painted again";
  EXPECT_TRUE(program.Running());  // ERREXIT 0: the window stays open
  EXPECT_EQ(ErrorFile().substr(0, 6), "E010\r\n");

  // Esc closes it; a key sent before the focus arrived is sent again.
  for (int i = 0; i < 5 && program.Running(); ++i) {
    RunOnDisplay({xdotool_, "windowfocus", "--sync", id}, display.name());
    RunOnDisplay({xdotool_, "key", "--window", id, "Escape"}, display.name());
    program.Wait(2000);
  }
  ASSERT_TRUE(program.Wait(5000)) << "Esc did not close the window";
  EXPECT_EQ(program.ExitCode(), 0);
}

class QuarnelDisplayLoss : public QuarnelWindow, public ::testing::WithParamInterface<DisplayLoss> {};

// The display going away presses the end button: the read ends with the
// operator's abort, and the table keeps, and counts, the record taken.
TEST_P(QuarnelDisplayLoss, LostDisplayEndsAReadAsTheEndButton) {
  VirtualDisplay display(xvfb_);
  if (display.name().empty()) GTEST_SKIP() << "no virtual X server could start";
  WriteIni("01=10", "CODEPAGE=852\n");
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults& faults) {
    state.records['S'] = {"01" "000042" "4a956e2020202020", "02" "000100" "898d502020202020"};
    faults.holdAfter = 1;
  });
  RunOptions options = Options({"01", "S0"});
  options.env["DISPLAY"] = display.name();
  options.inputOpen = true;
  sim.Start();
  Process program(options);
  const std::string id = FindWindow(xdotool_, "^Quarnel$", display.name(), 20);
  ASSERT_FALSE(id.empty()) << "no window; errors: " << program.Errors(0);
  testsupport::WaitUntil([&] { return sim.Held() || !program.Running(); }, 20000);
  ASSERT_TRUE(sim.Held()) << "the read never reached its held frame; errors: " << program.Errors(0);

  testsupport::LoseDisplay(display, GetParam(), xdotool_, id);
  ASSERT_TRUE(program.Wait(20000)) << "the program did not end by itself";
  EXPECT_EQ(program.ExitCode(), 0) << program.Errors();
  EXPECT_EQ(ErrorFile(), "E134\r\nPreru\xE7" "enie komunik\xA0" "cie obsluhou");
  EXPECT_EQ(testsupport::TableRecordBytes(dir.File("JOB_S.DBF")), std::vector<std::string>{" 01000042J\xA0n     "});
  EXPECT_EQ(program.Output(), "");
}

// A failed job's window that stays open (ERREXIT=0) closes when its
// display goes away: no press could come any more.
TEST_P(QuarnelDisplayLoss, LostDisplayClosesAWindowThatStaysOpen) {
  VirtualDisplay display(xvfb_);
  if (display.name().empty()) GTEST_SKIP() << "no virtual X server could start";
  WriteIni("02=10", "ERREXIT=0\n");
  RunOptions options = Options({"01", "a2"});
  options.env["DISPLAY"] = display.name();
  options.inputOpen = true;
  sim.Start();
  Process program(options);
  const std::string id = FindWindow(xdotool_, "^Quarnel$", display.name(), 20);
  ASSERT_FALSE(id.empty()) << "no window; errors: " << program.Errors(0);
  testsupport::WaitUntil([&] { return !ErrorFile().empty() || !program.Running(); }, 20000);
  ASSERT_EQ(ErrorFile().substr(0, 6), "E201\r\n");
  ASSERT_TRUE(program.Running());

  testsupport::LoseDisplay(display, GetParam(), xdotool_, id);
  ASSERT_TRUE(program.Wait(20000)) << "the program did not end by itself";
  EXPECT_EQ(program.ExitCode(), 0) << program.Errors();
  EXPECT_EQ(ErrorFile().substr(0, 6), "E201\r\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, QuarnelDisplayLoss,
                         ::testing::Values(DisplayLoss::ServerEnds, DisplayLoss::ClientKilled),
                         [](const ::testing::TestParamInfo<DisplayLoss>& info) {
                           return std::string(testsupport::NameOf(info.param));
                         });

}  // namespace
}  // namespace quarnel_e2e
