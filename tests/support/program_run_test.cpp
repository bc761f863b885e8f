/*
 * Runs small sh scripts through RunProgram and Process to check arguments, working directory, both
 * output streams, environment setting and dropping, standard input, timed presses and signals,
 * start-up signal dispositions, the file-size limit, port setup, programs that cannot start,
 * EndedCleanly and the kill when a Process goes. Tests that change this process's environment or
 * signal handlers set them back afterwards.
 */
#include "tests/support/program_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include "tests/support/temp_dir.h"
#include "tests/support/text_expect.h"

namespace {

using testsupport::Process;
using testsupport::RunOptions;
using testsupport::RunProgram;
using testsupport::RunResult;

RunOptions Shell(const std::string& script) {
  RunOptions o;
  // The trailing "sh" fills $0, so arguments appended later become "$@"; the 20 s limit ends a
  // hung script.
  o.argv = {"sh", "-c", script, "sh"};
  o.limitMs = 20000;
  return o;
}

TEST(RunProgram, ArgumentsDirectoryAndBothOutputs) {
  testsupport::TempDir dir("run");
  RunOptions o = Shell("printf '[%s]' \"$@\"; pwd; echo oops >&2; exit 3");
  o.argv.insert(o.argv.end(), {"a b", "", "c"});
  o.directory = dir.Path();
  RunResult r = RunProgram(o);
  ASSERT_TRUE(r.started);
  // printf repeats its format for each argument, and the empty argument still gives "[]".
  EXPECT_EQ(r.out, "[a b][][c]" + dir.Path() + "\n");
  EXPECT_EQ(r.err, "oops\n");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_FALSE(r.killed);
}

TEST(RunProgram, EnvironmentIsSetAndDropped) {
  setenv("DISPLAY", ":99", 1);
  setenv("RUNTEST_A", "1", 1);
  setenv("RUNTEST_B", "2", 1);
  RunOptions o = Shell("echo \"${DISPLAY-none} ${RUNTEST_A-none} ${RUNTEST_B-none} $EXTRA\"");
  o.env["EXTRA"] = "x=y";
  o.env["RUNTEST_B"] = "3";
  o.dropEnv.push_back("RUNTEST_*");
  // DISPLAY is dropped by default, RUNTEST_A by the prefix, and RUNTEST_B comes from env as 3;
  // EXTRA keeps its "=" because entries split at the first one.
  EXPECT_EQ(RunProgram(o).out, "none none 3 x=y\n");
  o.env["DISPLAY"] = ":5";
  // A DISPLAY set in env is passed even though dropEnv names it.
  EXPECT_EQ(RunProgram(o).out, ":5 none 3 x=y\n");
  unsetenv("DISPLAY");
  unsetenv("RUNTEST_A");
  unsetenv("RUNTEST_B");
}

TEST(RunProgram, InputEndsOrStaysOpenForPresses) {
  RunOptions o = Shell("cat");
  // With no input the program reads /dev/null, and cat ends at once.
  EXPECT_EQ(RunProgram(o).out, "");  // /dev/null
  o.input = "typed\n";
  EXPECT_EQ(RunProgram(o).out, "typed\n");

  // Reads one line, then waits for the end of its input: the pipe stays
  // open until the program ends, so only the limit ends it.
  o = Shell("read line; echo \"got $line\"; cat");
  o.presses = {{100, "one\n"}};
  o.limitMs = 1500;
  RunResult r = RunProgram(o);
  EXPECT_EQ(r.out, "got one\n");
  EXPECT_TRUE(r.killed);
  // Killed at the limit: 128 + 9 = 137.
  EXPECT_EQ(r.exitCode, 128 + SIGKILL);
}

TEST(RunProgram, SignalsAtTheirTimes) {
  RunOptions o = Shell("trap 'echo term; exit 0' TERM; echo ready; while :; do sleep 0.05; done");
  o.signals = {{300, SIGTERM}};
  RunResult r = RunProgram(o);
  EXPECT_EQ(r.out, "ready\nterm\n");
  EXPECT_EQ(r.exitCode, 0);
  // The signal goes out no earlier than 300 ms after the start.
  EXPECT_GE(r.wallSeconds, 0.3);
}

TEST(RunProgram, SignalsIgnoredAtTheStartOrAtTheirDefault) {
  // What the test inherited does not count: a signal that is not named
  // starts at its default.
  signal(SIGHUP, SIG_IGN);
  RunOptions o = Shell("kill -HUP $$; echo alive");
  RunResult r = RunProgram(o);
  signal(SIGHUP, SIG_DFL);
  // At its default, HUP ends the shell before echo runs.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exitCode, 128 + SIGHUP);
  o.ignoredSignals = {SIGHUP};
  r = RunProgram(o);
  EXPECT_EQ(r.out, "alive\n");
  EXPECT_EQ(r.exitCode, 0);
}

TEST(RunProgram, FileSizeLimitStopsTheWriteAtItsDefault) {
  testsupport::TempDir dir("fsize");
  // Ignored by the test: the program still starts at the default.
  signal(SIGXFSZ, SIG_IGN);
  RunOptions o = Shell("exec head -c 5000 /dev/zero > big");
  o.directory = dir.Path();
  o.fileSizeLimit = 1000;
  RunResult r = RunProgram(o);
  signal(SIGXFSZ, SIG_DFL);
  // The write past 1000 bytes raises SIGXFSZ at its default, so the file stops at the limit and
  // the shell ends on the signal.
  EXPECT_EQ(r.exitCode, 128 + SIGXFSZ);
  EXPECT_EQ(dir.Read("big").size(), 1000u);
  o.fileSizeLimit = -1;
  r = RunProgram(o);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(dir.Read("big").size(), 5000u);
}

TEST(RunProgram, HeadlessOnOnePort) {
  testsupport::TempDir dir("port");
  setenv("COM5", "/dev/ttyS4", 1);
  RunOptions o;
  o.env["COM7"] = "/dev/null";  // named by the test: kept
  testsupport::HeadlessOnPort(o, "sh", {"-c", "echo \"$COM3 ${COM5-none} $COM7\"; pwd"}, dir.Path(), 3, "/dev/pts/9");
  EXPECT_EQ(RunProgram(o).out, "/dev/pts/9 none /dev/null\n" + dir.Path() + "\n");
  unsetenv("COM5");
}

TEST(RunProgram, MissingProgramDoesNotStart) {
  RunOptions o;
  o.argv = {"/nonexistent/program"};
  EXPECT_FALSE(RunProgram(o).started);
  o.argv = {"no-such-program-in-path"};
  EXPECT_FALSE(RunProgram(o).started);
}

TEST(RunProgram, EndedCleanlyOnlyWithoutKillOrSanitizerReport) {
  RunResult r = RunProgram(Shell("echo fine >&2"));
  EXPECT_TRUE(testsupport::EndedCleanly(r));
  RunResult never;
  EXPECT_FALSE(testsupport::EndedCleanly(never));
  RunResult killed = r;
  killed.killed = true;
  EXPECT_FALSE(testsupport::EndedCleanly(killed));
  // Each text, found in standard error, counts as a sanitizer report.
  for (const char* report : {"x.cpp:3:5: runtime error: signed integer overflow", "==1==ERROR: AddressSanitizer"}) {
    RunResult reported = r;
    reported.err = report;
    EXPECT_FALSE(testsupport::EndedCleanly(reported)) << report;
  }
}

TEST(Process, WatchedStepByStep) {
  RunOptions o = Shell("read a; echo \"[$a]\"; read b || echo end");
  o.inputOpen = true;
  Process p(o);
  ASSERT_TRUE(p.Started());
  p.Send("x\n");
  // Waits up to 400 × 5 ms = 2 s for the first output.
  for (int i = 0; i < 400 && p.Output(0).empty(); ++i) usleep(5000);
  EXPECT_EQ(p.Output(0), "[x]\n");
  EXPECT_TRUE(p.Running());
  // The second read then meets the end of input and fails, so the script prints "end".
  p.CloseInput();
  ASSERT_TRUE(p.Wait(5000));
  EXPECT_EQ(p.Output(), "[x]\nend\n");
  EXPECT_EQ(p.ExitCode(), 0);
}

TEST(Process, KilledWhenItGoes) {
  pid_t pid = 0;
  {
    Process p(Shell("echo $$; sleep 30"));
    for (int i = 0; i < 400 && p.Output(0).empty(); ++i) usleep(5000);
    pid = std::stoi(p.Output(0));
  }
  // kill with signal 0 fails once the destructor has killed and reaped the child.
  EXPECT_NE(kill(pid, 0), 0);
}

}  // namespace
