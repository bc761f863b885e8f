/*
 * Runs the built program under a virtual X server and drives its window with xdotool. The fixture
 * skips when the build has no window or either tool is missing, and each test also skips when Xvfb
 * does not start. The first test finds the window by its exact caption, presses Escape and expects
 * the process to end with nothing printed. The second runs a job under ERREXIT=0 and expects
 * exactly one 'a' request and no error file.
 */
#include <chrono>
#include <string>
#include <thread>

#include "tests/quarnel_e2e/quarnel_fixture.h"
#include "tests/support/virtual_display.h"

namespace quarnel_e2e {
namespace {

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
  // DISPLAY sends the program to the virtual server, not to the user's screen.
  options.env["DISPLAY"] = display.name();
  options.inputOpen = true;
  Process program(options);

  const std::string id = FindWindow(xdotool_, "^Quarnel$", display.name());
  ASSERT_FALSE(id.empty()) << "no window; errors: " << program.Errors(0);
  EXPECT_EQ(RunOnDisplay({xdotool_, "getwindowname", id}, display.name()), "Quarnel\n");
  EXPECT_TRUE(program.Running());

  RunOnDisplay({xdotool_, "windowfocus", id}, display.name());
  // The pause lets the focus change take effect before the key is sent.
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
  // After a successful job the window closes by itself, so the run ends without any key being
  // pressed.
  const RunResult run = Run(options);
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(RequestsFor('a').size(), 1u);
  EXPECT_FALSE(dir.Exists("QUARNEL.ERR"));
}

}  // namespace
}  // namespace quarnel_e2e
