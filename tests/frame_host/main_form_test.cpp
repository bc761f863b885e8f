/*
 * Drives the main form through a fake front end that records its calls, with the job and a two-row
 * settings table installed as the running program's profile. SetUp routes the platform's message
 * pump and wait to the fake. The form's own waiting and the job's WaitMs therefore end in
 * FakeFrontEnd::WaitEvents and ProcessPending, where onPump scripts the operator's actions. Each
 * test builds a TfrmMain, attaches the fake, calls FormCreate and then Run, which executes the
 * posted job. The table-driven tests then check the bar, the client height, whether the form
 * closed and how long it waited. FreshCase resets the shared output, JobStatus, ERREXIT and the
 * fake between cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "frame/job_host.h"
#include "frame/main_form.h"
#include "frame/output.h"
#include "frame/settings.h"
#include "frame/timing.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/message_pump.h"

namespace {

// Records what the form asks of its front end; ProcessPending runs what the
// test scripts as the operator's actions.
class FakeFrontEnd final : public platform::FrontEnd {
 public:
  void Show() override { ++shown; }
  // Post only queues. Nothing runs until Run, which is why the creation test can see the job
  // posted but not yet run.
  void Post(std::function<void()> m) override { posted.push_back(std::move(m)); }
  void Run() override {
    while (!posted.empty()) {
      auto m = std::move(posted.front());
      // The message is taken off the queue before it is called, so a Post made while it runs lands
      // behind it and is still picked up, because the loop re-checks emptiness.
      posted.erase(posted.begin());
      m();
    }
  }
  void ProcessPending() override {
    ++pumps;
    // pumps counts every call, whether or not the test set an onPump action.
    if (onPump) onPump();
  }
  // Sleeps the time, then handles what the operator did meanwhile.
  void WaitEvents(unsigned ms) override {
    waitedMs += ms;
    // A real sleep, so the elapsed-time checks in EndStateAndCloseRule measure wall time.
    platform::SleepMs(ms);
    ProcessPending();
  }
  void Close() override { ++closes; }
  void Refresh() override {}
  void RepaintNow() override { ++repaints; }
  void SetClientHeight(int h) override { clientHeight = h; }
  void ShowMemoScrollBar() override { scrollBar = true; }
  void Finish() override {}

  int shown = 0, pumps = 0, closes = 0, repaints = 0, clientHeight = 0;
  unsigned waitedMs = 0;
  bool scrollBar = false;
  std::vector<std::function<void()>> posted;
  std::function<void()> onPump;
};

// Global because runJob is a plain function pointer. CallJob forwards to whatever lambda the test
// set and returns JobStatus, so a job reports its result by setting JobStatus, not by returning
// it.
std::function<void()> job;
int CallJob(int, char**) {
  if (job) job();
  return JobStatus;
}

// Writable buffers, since the entries hold char* texts. The creation test expects decimalsText[0]
// to equal UserDecimalSeparator() once the form is created.
char errExitText[] = "1";
char decimalsText[] = "-";
// The table ends at the entry with an empty name. table[1] is ERREXIT, whose value field tests
// overwrite to pick the close rule.
SettingEntry table[] = {
    {"TEXTDECS", 'C', 0, decimalsText, 0, 0},
    {"ERREXIT", 'N', 1, errExitText, 0, 0},
    {"", 0, 0, nullptr, 0, 0},
};

// Pump and Wait are plain functions handed to the platform, so they reach the fixture's fake
// through this pointer. While it is null they do nothing.
FakeFrontEnd* activeFake = nullptr;
void Pump() {
  if (activeFake) activeFake->ProcessPending();
}
void Wait(unsigned ms) {
  if (activeFake) activeFake->WaitEvents(ms);
}

class MainForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetOutput();
    JobStatus = 0;
    // table is global and FreshCase overwrites this value, so every test starts again from ERREXIT
    // 1.
    table[1].value = 1;
    profile.caption = "dovremik 4.14F";
    profile.settings = table;
    profile.runJob = CallJob;
    SetRunningProgram(&profile);
    activeFake = &fake;
    platform::SetMessagePump(Pump);
    platform::SetMessageWait(Wait);
  }
  void TearDown() override {
    // Undone before the fake goes away, so no pump or wait reaches a destroyed object. job is
    // cleared so a lambda capturing a finished test's locals is never called.
    platform::SetMessageWait(nullptr);
    platform::SetMessagePump(nullptr);
    activeFake = nullptr;
    job = nullptr;
    SetRunningProgram(nullptr);
  }
  // A fresh run of a table's case: output, result, ERREXIT and front end.
  void FreshCase(int errExit) {
    ResetOutput();
    JobStatus = 0;
    table[1].value = errExit;
    // A new fake clears the counters, the posted queue and onPump. The form is built after this,
    // so it attaches to the new object.
    fake = FakeFrontEnd{};
  }
  // Creates the form, starts it and runs the posted job to its end.
  void RunForm(TfrmMain& form) {
    // Attach must come first: FormCreate shows the form and posts the job through the front end.
    form.Attach(&fake);
    form.FormCreate();
    fake.Run();
  }

  ProgramProfile profile{};
  FakeFrontEnd fake;
  char* argv[2] = {const_cast<char*>("/opt/prog"), nullptr};
};

TEST_F(MainForm, CreationShowsTheFormAndPostsTheJob) {
  int runs = 0;
  job = [&] { ++runs; };
  TfrmMain form(profile, 1, argv);
  form.Attach(&fake);
  form.FormCreate();
  EXPECT_EQ(fake.shown, 1);
  // jobEnded stays 0 until the posted job has run inside fake.Run.
  EXPECT_EQ(form.jobEnded, 0);
  EXPECT_EQ(runs, 0);
  ASSERT_EQ(fake.posted.size(), 1u);
  EXPECT_EQ(WindowCaption(), "dovremik 4.14F");
  EXPECT_EQ(decimalsText[0], UserDecimalSeparator());
  fake.Run();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(form.jobEnded, 1);
}

struct EndCase {
  const char* name;
  int status;
  bool throws;
  int errExit;
  int barBefore;
  bool closes;
  int barAfter;
  bool smooth;
  int clientHeight;
};

// The cases trace the close rule. Success closes whatever ERREXIT is, with the bar at 100 and
// smooth. A failure counts the bar to 0 and closes only with ERREXIT 1. After a throw, the
// JobStatus reached so far decides: 0 acts as success, and -210 as a failure that stays open with
// ERREXIT 0.
TEST_F(MainForm, EndStateAndCloseRule) {
  const EndCase cases[] = {
      {"success", 0, false, 1, 40, true, 100, true, 0},
      {"success, ERREXIT 0", 0, false, 0, 40, true, 100, true, 0},
      {"failure, ERREXIT 1", 201, false, 1, 12, true, 0, false, 0},
      {"failure, ERREXIT 0", 201, false, 0, 12, false, 0, false, 0},
      {"usage", 230, false, 1, 12, false, 12, false, kUsageClientHeight},
      {"exception after success so far", 0, true, 0, 40, true, 100, true, 0},
      {"exception after a failure", -210, true, 0, 12, false, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshCase(c.errExit);
    // Captures c by reference; the job only runs inside RunForm, while c is alive.
    job = [&] {
      SetBarPosition(c.barBefore);
      JobStatus = c.status;
      if (c.throws) throw std::runtime_error("abort");
    };
    TfrmMain form(profile, 1, argv);
    // Measured around the whole run, including the form's wait after the end state.
    const unsigned start = NowMs();
    RunForm(form);
    const unsigned took = NowMs() - start;
    EXPECT_EQ(form.jobEnded, 1);
    EXPECT_EQ(form.closed(), c.closes);
    EXPECT_EQ(fake.closes, c.closes ? 1 : 0);
    EXPECT_EQ(BarPosition(), c.barAfter);
    EXPECT_EQ(BarSmooth(), c.smooth);
    EXPECT_EQ(fake.clientHeight, c.clientHeight);
    // The 230 case expects kUsageClientHeight, the bar left at 12 and no pumping or waiting at
    // all.
    if (c.status == 230) {
      EXPECT_EQ(fake.pumps, 0);  // nothing after the usage text
      EXPECT_EQ(fake.waitedMs, 0u);
    } else {
      // About a second of live waiting after the end state: all of it in
      // the front end's wait, which handles input as it comes.
      EXPECT_GE(fake.waitedMs, 1000u);
      EXPECT_GE(fake.pumps, 1);
      EXPECT_GE(took, 1000u);
    }
  }
}

// A program that shows its own end state and has a usage result of its own
// that keeps the form's size: the bar is left alone, the close rule stays.
std::vector<bool> endStates;
// Installed as profile.showEndState. It records each success flag, so a test can compare the whole
// sequence of calls.
void KeepEndState(bool success) { endStates.push_back(success); }

TEST_F(MainForm, ProgramsOwnEndStateAndUsageResult) {
  struct OwnCase {
    const char* name;
    int status;
    int errExit;
    std::vector<bool> shown;
    bool closes;
  };
  const OwnCase cases[] = {
      {"success", 0, 1, {true}, true},
      {"failure, ERREXIT 0", 201, 0, {false}, false},
      {"the program's usage result", -1, 1, {}, false},
      {"the frame's usage result is a failure here", 230, 1, {false}, true},
  };
  // With showEndState set, the bar stays at 12 in every case. usageResult makes -1 the program's
  // usage status, and usageKeepsSize leaves the client height at 0. Status 230 then counts as a
  // plain failure: the hook gets false and ERREXIT 1 closes the form.
  profile.showEndState = KeepEndState;
  profile.usageResult = -1;
  profile.usageKeepsSize = true;
  for (const OwnCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshCase(c.errExit);
    endStates.clear();
    job = [&] {
      SetBarPosition(12);
      JobStatus = c.status;
    };
    TfrmMain form(profile, 1, argv);
    RunForm(form);
    EXPECT_EQ(endStates, c.shown);
    EXPECT_EQ(form.closed(), c.closes);
    EXPECT_EQ(BarPosition(), 12);
    EXPECT_EQ(fake.clientHeight, 0);
  }
}

// With the bar at 5, the failure countdown repaints each step and pumps messages only once the bar
// is empty. That gives at least 5 repaints, and the first position seen by onPump is 0.
TEST_F(MainForm, FailureCountsTheBarDownWithoutHandlingInput) {
  std::vector<int> seen;
  job = [] {
    SetBarPosition(5);
    JobStatus = 201;
  };
  // A pump during the countdown would record a position above 0.
  fake.onPump = [&] { seen.push_back(BarPosition()); };
  TfrmMain form(profile, 1, argv);
  RunForm(form);
  // Every step was drawn, yet input was handled only once the bar was empty.
  EXPECT_GE(fake.repaints, 5);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0);
}

struct PressCase {
  const char* name;
  int errExit;
  int pressesDuringJob;
  bool closes;
};

// The first press during the job sets JobStatus to 216, which ends the job's WaitMs loop. Whether
// the form then closes follows ERREXIT, except that two presses close it anyway, and a press after
// the end closes an open form.
TEST_F(MainForm, EndButtonAbortsFirstAndClosesLater) {
  const PressCase cases[] = {
      {"one press, ERREXIT 1", 1, 1, true},
      {"one press, ERREXIT 0: stays open", 0, 1, false},
      {"two presses, ERREXIT 0: closes anyway", 0, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshCase(c.errExit);
    TfrmMain form(profile, 1, argv);
    bool pressed = false;
    // Presses only once, on the first pump while the job still runs. Later pumps, including the
    // form's end wait, do nothing.
    fake.onPump = [&] {
      if (pressed || form.jobEnded != 0) return;
      pressed = true;
      for (int i = 0; i < c.pressesDuringJob; ++i) form.btnEndClick();
    };
    int loops = 0;
    job = [&] {
      // Bounded at 1000 one-millisecond waits, so a press that never arrives fails the loops check
      // instead of hanging. Each WaitMs reaches onPump through Wait.
      while (JobStatus == 0 && loops < 1000) {
        ++loops;
        WaitMs(1);
      }
    };
    RunForm(form);
    EXPECT_EQ(JobStatus, 216);
    EXPECT_LT(loops, 1000);
    EXPECT_EQ(form.closed(), c.closes);
    if (!c.closes) {
      form.btnEndClick();
      EXPECT_TRUE(form.closed());
    }
  }
}

TEST_F(MainForm, MemoOfMoreThanFourLinesGetsItsScrollBar) {
  const struct {
    const char* text;
    bool scrollBar;
  } cases[] = {
      {"1\n2\n3\n4", false},
      {"1\n2\n3\n4\n5", true},
  };
  for (const auto& c : cases) {
    ResetOutput();
    // No FreshCase here, so ERREXIT keeps SetUp's 1. Status 230 takes the usage path, which the
    // end-state test shows does no waiting, so each case ends at once.
    JobStatus = 230;
    fake = FakeFrontEnd{};
    job = [&] { WriteOutput(c.text); };
    TfrmMain form(profile, 1, argv);
    RunForm(form);
    EXPECT_EQ(fake.scrollBar, c.scrollBar) << c.text;
  }
}

TEST_F(MainForm, TheJobReceivesTheArguments) {
  char a0[] = "/opt/prog", a1[] = "01", a2[] = "P0";
  char* args[] = {a0, a1, a2, nullptr};
  static int gotCount;
  static std::string gotFirst;
  // A captureless lambda converts to the plain function pointer runJob needs. It can't reach
  // locals, so it reports through the statics.
  profile.runJob = [](int n, char** v) {
    gotCount = n;
    gotFirst = v[1];
    return 0;
  };
  // argc 3: the job sees argv[1] as "01".
  TfrmMain form(profile, 3, args);
  RunForm(form);
  EXPECT_EQ(gotCount, 3);
  EXPECT_EQ(gotFirst, "01");
}

}  // namespace
