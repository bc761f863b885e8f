// The journal download in a window under Xvfb, while the window's display
// goes away or the window is destroyed from outside.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/dovremik/e2e/e2e_fixture.h"
#include "tests/sim/dovremik_sim_journal.h"
#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/skips.h"
#include "tests/support/virtual_display.h"

namespace e2e {
namespace {

using testsupport::DisplayLoss;
using testsupport::FindInPath;
using testsupport::FindWindow;
using testsupport::Process;
using testsupport::RunOnDisplay;
using testsupport::VirtualDisplay;

const std::string NewerDir = "/12345678.90/P123/2024-12";

std::string Receipt(int n) { return "Receipt " + std::to_string(n) + "\r\nBread  1.20\r\nMilk   0.80\r\n"; }

class DovremikWindow : public DovremikRun {
 protected:
  void SetUp() override {
    DovremikRun::SetUp();
    if (!WINDOW_BUILT) GTEST_SKIP() << "configured with -DWINDOW=OFF: the programs have no window";
    for (const std::string& why : {testsupport::MissingTool("Xvfb", "xvfb"),
                                   testsupport::MissingTool("xdotool", "xdotool")})
      if (!why.empty()) GTEST_SKIP() << why;
    xvfb_ = FindInPath("Xvfb");
    xdotool_ = FindInPath("xdotool");
    WriteIni("01=15", "BREAK=0\n");
    sim.Change([&](auto& state, auto& faults) {
      std::shared_ptr<sim::Journals> journals = sim::ServeJournals(state);
      journals->blockPayload = 20;
      journals->text = {{"2024123100001", Text(Receipt(1))}, {"2024123100002", Text(Receipt(2))}};
      journals->data = {{"2024123100001", sim::Bytes(70, 0x5A)}};
      // The text download stops after its header and first block, while
      // the first journal's file is being written.
      faults.holdCommand = 0xBF;
      faults.holdAtBlock = 2;
    });
    root = dir.File("root");
  }

  // Starts the download in a window on `display` and waits until the
  // register holds its block back.  Gives the window's id.
  std::string StartHeldDownload(const VirtualDisplay& display, std::unique_ptr<Process>& program) {
    RunOptions options;
    testsupport::HeadlessOnPort(options, DOVREMIK_EXE, {"01", "a0", "0", "0", root}, dir.Path(), 1,
                                sim.SlavePath());
    options.env["DISPLAY"] = display.name();
    options.inputOpen = true;
    sim.Start();
    program = std::make_unique<Process>(options);
    const std::string id = FindWindow(xdotool_, "^dovremik", display.name(), 20);
    if (id.empty()) return id;
    testsupport::WaitUntil([&] { return sim.Held() || !program->Running(); }, 20000);
    return id;
  }

  std::vector<std::string> Files() const { return testsupport::FilesBelow(root); }

  std::string xvfb_, xdotool_, root;
};

class DovremikDisplayLoss : public DovremikWindow, public ::testing::WithParamInterface<DisplayLoss> {};

// The display going away presses the end button: the download ends as
// stopped by the operator and deletes the file it was writing.
TEST_P(DovremikDisplayLoss, LostDisplayEndsTheDownloadAsTheEndButton) {
  VirtualDisplay display(xvfb_);
  if (display.name().empty()) GTEST_SKIP() << "no virtual X server could start";
  std::unique_ptr<Process> program;
  const std::string id = StartHeldDownload(display, program);
  ASSERT_FALSE(id.empty()) << "no window; errors: " << program->Errors(0);
  ASSERT_TRUE(sim.Held()) << "the download never reached its held block; errors: " << program->Errors(0);
  EXPECT_EQ(Files(), std::vector<std::string>{NewerDir + "/31-00001.txt"});

  testsupport::LoseDisplay(display, GetParam(), xdotool_, id);
  ASSERT_TRUE(program->Wait(20000)) << "the program did not end by itself";
  EXPECT_EQ(program->ExitCode(), 0) << program->Errors();
  EXPECT_EQ(ErrorFile(), "E216\r\nPreru\xE7" "enie komunik\xA0" "cie obsluhou");
  EXPECT_EQ(Files(), std::vector<std::string>{});
  EXPECT_EQ(program->Output(), "");  // the window showed the memo, not the terminal
}

INSTANTIATE_TEST_SUITE_P(Ways, DovremikDisplayLoss,
                         ::testing::Values(DisplayLoss::ServerEnds, DisplayLoss::ClientKilled),
                         [](const ::testing::TestParamInfo<DisplayLoss>& info) {
                           return std::string(testsupport::NameOf(info.param));
                         });

// Requests on a window destroyed from outside fail: the download goes on
// and ends as it really did.
TEST_F(DovremikWindow, WindowDestroyedFromOutsideLetsTheDownloadFinish) {
  VirtualDisplay display(xvfb_);
  if (display.name().empty()) GTEST_SKIP() << "no virtual X server could start";
  std::unique_ptr<Process> program;
  const std::string id = StartHeldDownload(display, program);
  ASSERT_FALSE(id.empty()) << "no window; errors: " << program->Errors(0);
  ASSERT_TRUE(sim.Held()) << "the download never reached its held block; errors: " << program->Errors(0);

  RunOnDisplay({xdotool_, "windowclose", id}, display.name());
  sim.Resume();
  ASSERT_TRUE(program->Wait(30000)) << "the program did not end";
  EXPECT_EQ(program->ExitCode(), 0) << program->Errors();
  EXPECT_TRUE(Has(program->Errors(), "X error ignored: BadWindow"));
  EXPECT_EQ(ErrorFile(), "");
  EXPECT_EQ(Files(), (std::vector<std::string>{NewerDir + "/31-00001.dat", NewerDir + "/31-00001.txt",
                                               NewerDir + "/31-00002.txt"}));
  EXPECT_EQ(dir.Read("root" + NewerDir + "/31-00001.txt"), Receipt(1));
  EXPECT_EQ(dir.Read("root" + NewerDir + "/31-00002.txt"), Receipt(2));
}

}  // namespace
}  // namespace e2e
