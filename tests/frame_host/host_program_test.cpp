// Runs a small program built on the frame (host_prog.cpp) as a user would:
// headless with its output on a pipe, and in a window under Xvfb.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/clock.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FindInPath;
using testsupport::FindWindow;
using testsupport::Process;
using testsupport::ReadFile;
using testsupport::RunOptions;
using testsupport::RunOnDisplay;
using testsupport::RunProgram;
using testsupport::TempDir;
using testsupport::VirtualDisplay;

// Expected texts are UTF-8 bytes, as the terminal gets them.
const char kPriprava[] = "Pr\xc3\xadprava";
const char kPreruseme[] = "Preru\xc5\xa1" "en\xc3\xa9";
const char kPredVynimkou[] = "Pred v\xc3\xbdnimkou";
const char kCaptionUtf8[] = "Sk\xc3\xba\xc5\xa1ka hosta";

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// One copy of the program in a directory of its own, so its marker and
// mutex are its own too when the tests run in parallel.
class Sandbox {
 public:
  Sandbox() { fs::copy_file(HOST_PROG, program()); }
  fs::path dir() const { return temp_.Path(); }
  fs::path program() const { return dir() / "hostprog"; }
  fs::path marker() const { return dir() / "hostprog.run"; }
  fs::path lock() const { return dir() / "hostprog.lock"; }

 private:
  TempDir temp_{"frame_host"};
};

// The test's environment without a display and without the program's own
// variables, plus `extra`; standard input a pipe the test writes to, or
// /dev/null.
RunOptions Options(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra,
                   bool stdinPipe) {
  RunOptions o;
  o.argv = argv;
  o.env = extra;
  o.dropEnv.insert(o.dropEnv.end(), {"HOST_*", "XDG_RUNTIME_DIR"});
  o.inputOpen = stdinPipe;
  return o;
}

// A started copy holds its marker with "RUN" in it before it reads its job;
// signals sent earlier would find the program's handlers not yet in place.
bool WaitForMarker(const fs::path& marker, double seconds = 20) {
  const long long limit = testsupport::NowMs() + static_cast<long long>(seconds * 1000);
  while (ReadFile(marker) != "RUN") {
    if (testsupport::NowMs() >= limit) return false;
    Pause(0.01);
  }
  return true;
}

RunOptions Job(const Sandbox& box, const std::string& job, int errExit, bool stdinPipe) {
  return Options({box.program().string()},
                 {{"XDG_RUNTIME_DIR", box.dir().string()}, {"HOST_JOB", job}, {"HOST_ERREXIT", std::to_string(errExit)}},
                 stdinPipe);
}

struct EndCase {
  const char* job;
  int errExit;
  std::string output;
  double atLeast;  // seconds the program lives at least
};

TEST(HostProgram, EndsByTheCloseRuleWithExitCodeZero) {
  const EndCase cases[] = {
      {"ok", 1, std::string("\n") + kPriprava + "\nOK.\n", 0.95},
      {"fail", 1, "\nE201 Chyba spojenia\n", 1.35},
      // ERREXIT 0 keeps it open, until the end of input.
      {"fail", 0, "\nE201 Chyba spojenia\n", 1.35},
      {"throw", 0, std::string("\n") + kPredVynimkou + "\n", 0.95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.job) + " ERREXIT " + std::to_string(c.errExit));
    Sandbox box;
    Process p(Job(box, c.job, c.errExit, false));
    ASSERT_TRUE(p.Wait(30000));
    EXPECT_EQ(p.ExitCode(), 0);
    EXPECT_EQ(p.Output(), c.output);
    EXPECT_GE(p.Lifetime(), c.atLeast);
    EXPECT_FALSE(fs::exists(box.marker()));
    EXPECT_TRUE(fs::exists(box.lock()));
  }
}

// Under a file-size limit that leaves no room at all (ulimit -f 0) the very
// first write, the run marker's, fails: the program goes on and ends as
// usual instead of dying of the signal.
TEST(HostProgram, NoRoomToWriteIsNoEnd) {
  Sandbox box;
  RunOptions o = Job(box, "ok", 1, false);
  o.fileSizeLimit = 0;
  Process p(o);
  ASSERT_TRUE(p.Wait(30000));
  EXPECT_EQ(p.ExitCode(), 0) << p.Errors();
  EXPECT_EQ(p.Output(), std::string("\n") + kPriprava + "\nOK.\n");
  EXPECT_FALSE(fs::exists(box.marker()));
}

TEST(HostProgram, ArgumentsAreRebuiltAndSplit) {
  Sandbox box;
  RunOptions o = Job(box, "args", 1, false);
  o.argv.insert(o.argv.end(), {"01,P0", "my table", "", "/ERRFILE=/tmp/x.err"});
  Process p(o);
  ASSERT_TRUE(p.Wait(30000));
  EXPECT_EQ(p.Output(), "\n[01]\n[P0]\n[my table]\n[]\n[/ERRFILE=/tmp/x.err]\n");
}

TEST(HostProgram, StaysOpenUntilAPressOrTheEndOfInput) {
  const struct {
    const char* job;
    const char* press;  // null: end of input
  } cases[] = {
      {"usage", nullptr},
      {"usage", "\x1b"},
      {"fail", "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.job) + (c.press ? " press" : " end of input"));
    Sandbox box;
    Process p(Job(box, c.job, 0, true));
    Pause(2.0);
    ASSERT_TRUE(p.Running());
    EXPECT_EQ(ReadFile(box.marker()), "RUN");
    if (c.press)
      p.Send(c.press);
    else
      p.CloseInput();
    ASSERT_TRUE(p.Wait(10000));
    EXPECT_EQ(p.ExitCode(), 0);
    EXPECT_FALSE(fs::exists(box.marker()));
    if (std::string(c.job) == "usage") {
      EXPECT_EQ(p.Output().rfind("\nPou\xc5\xbeitie", 0), 0u) << p.Output();
    }
  }
}

TEST(HostProgram, SignalsPressTheEndButton) {
  const struct {
    int errExit;
    std::vector<int> signals;  // sent during the job, 0.3 s apart
    bool endsByItself;
  } cases[] = {
      {1, {SIGINT}, true},
      {0, {SIGINT}, false},
      {0, {SIGTERM, SIGHUP}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errExit);
    Sandbox box;
    Process p(Job(box, "long", c.errExit, true));
    ASSERT_TRUE(WaitForMarker(box.marker()));
    Pause(0.5);
    for (int sig : c.signals) {
      p.Signal(sig);
      Pause(0.05);
    }
    if (c.endsByItself) {
      ASSERT_TRUE(p.Wait(15000));
    } else {
      Pause(2.5);
      ASSERT_TRUE(p.Running());
      p.Signal(SIGINT);
      ASSERT_TRUE(p.Wait(10000));
    }
    EXPECT_EQ(p.ExitCode(), 0);
    EXPECT_NE(p.Output().find(kPreruseme), std::string::npos) << p.Output();
    EXPECT_FALSE(fs::exists(box.marker()));
  }
}

TEST(HostProgram, MarkerGoesAlsoAfterAKill) {
  Sandbox box;
  Process p(Job(box, "long", 1, true));
  ASSERT_TRUE(WaitForMarker(box.marker()));
  Pause(0.5);
  ASSERT_EQ(ReadFile(box.marker()), "RUN");
  p.Signal(SIGKILL);
  ASSERT_TRUE(p.Wait(10000));
  for (int i = 0; i < 500 && fs::exists(box.marker()); ++i) Pause(0.01);
  EXPECT_FALSE(fs::exists(box.marker()));
}

TEST(HostProgram, SecondCopyRunsAndLeavesTheFirstCopysMarkerAlone) {
  Sandbox box;
  Process first(Job(box, "long", 1, true));
  ASSERT_TRUE(WaitForMarker(box.marker()));
  Pause(0.5);
  {
    Process second(Job(box, "ok", 1, false));
    ASSERT_TRUE(second.Wait(30000));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_NE(second.Output().find("OK."), std::string::npos);
  }
  EXPECT_EQ(ReadFile(box.marker()), "RUN");
  first.Signal(SIGINT);
  ASSERT_TRUE(first.Wait(15000));
  EXPECT_FALSE(fs::exists(box.marker()));
}

// --- the window, under a virtual X server ---

TEST(HostProgram, WindowShowsItsCaptionAndEscClosesIt) {
  if (!WINDOW_BUILT) GTEST_SKIP() << "configured with -DWINDOW=OFF: the programs have no window";
  const std::string xvfb = FindInPath("Xvfb"), xdotool = FindInPath("xdotool");
  for (const std::string& why : {testsupport::MissingTool("Xvfb", "xvfb"),
                                 testsupport::MissingTool("xdotool", "xdotool")})
    if (!why.empty()) GTEST_SKIP() << why;
  VirtualDisplay display(xvfb);
  if (display.name().empty()) GTEST_SKIP() << "no virtual X server could start";
  Sandbox box;
  RunOptions o = Job(box, "usage", 1, true);
  o.env["DISPLAY"] = display.name();
  Process p(o);

  const std::string id = FindWindow(xdotool, "hosta$", display.name());
  ASSERT_FALSE(id.empty()) << "no window appeared on " << display.name() << "; the program "
                           << (p.Running() ? "runs" : "ended") << ", its output: " << p.Output(0)
                           << ", its errors: " << p.Errors(0);
  EXPECT_EQ(RunOnDisplay({xdotool, "getwindowname", id}, display.name()), std::string(kCaptionUtf8) + "\n");
  EXPECT_TRUE(p.Running());
  EXPECT_EQ(p.Output(), "");  // the window shows the memo, not the terminal

  RunOnDisplay({xdotool, "windowfocus", id}, display.name());
  Pause(0.2);
  RunOnDisplay({xdotool, "key", "Escape"}, display.name());
  ASSERT_TRUE(p.Wait(10000)) << "Esc did not close the window";
  EXPECT_EQ(p.ExitCode(), 0);
  EXPECT_FALSE(fs::exists(box.marker()));
}

}  // namespace
