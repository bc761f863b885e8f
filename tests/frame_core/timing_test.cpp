#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame/timing.h"
#include "platform/clock.h"
#include "platform/front_end.h"
#include "platform/message_pump.h"
#include "platform/wake_signal.h"

namespace {

int pumped = 0;
void CountPump() { ++pumped; }

// Installs a pump that counts its calls, for the test's lifetime.
struct CountingPump {
  CountingPump() {
    pumped = 0;
    platform::SetMessagePump(CountPump);
  }
  ~CountingPump() { platform::SetMessagePump(nullptr); }
};

TEST(WaitMs, SleepsAtLeastTheTimeAndKeepsPumping) {
  const unsigned waits[] = {0, 1, 30};
  for (const unsigned ms : waits) {
    SCOPED_TRACE(ms);
    CountingPump pump;
    const unsigned start = NowMs();
    const unsigned elapsed = WaitMs(ms);
    const unsigned took = NowMs() - start;
    EXPECT_GE(elapsed, ms);
    EXPECT_LE(elapsed, took);
    EXPECT_LT(took, ms + 2000);  // rough: sanitizer runs are slow
    EXPECT_GE(pumped, 1);        // even WaitMs(0) handles the messages once
    if (ms == 0) {
      EXPECT_EQ(pumped, 1);
    }
  }
}

// A test clock that only the test's wait moves: each wait lasts `waitStep`
// ms, whatever it was asked for, as a wait ended early by a message or one
// that slept too long would.
uint32_t testNow = 0;
uint32_t TestClock() { return testNow; }
unsigned waitStep = 0;
std::vector<unsigned> waitsAsked;
void SteppedWait(unsigned ms) {
  waitsAsked.push_back(ms);
  testNow += waitStep;
}

struct SteppedWaitCase {
  unsigned ms;
  unsigned step;
  std::vector<unsigned> asked;
  unsigned elapsed;
};

TEST(WaitMs, WaitsInTheFrontEndForWhatRemains) {
  const SteppedWaitCase cases[] = {
      {0, 0, {0}, 0},  // handles the pending messages once
      {1000, 1000, {1000}, 1000},
      {3000, 700, {3000, 2300, 1600, 900, 200}, 3500},
      {500, 900, {500}, 900},  // the time that passed, not the time asked
  };
  for (const SteppedWaitCase& c : cases) {
    SCOPED_TRACE(c.ms);
    testNow = 0xFFFFFFFFu - 1000;  // the count wraps during the longest wait
    waitStep = c.step;
    waitsAsked.clear();
    platform::SetClockSource(TestClock);
    platform::SetMessageWait(SteppedWait);
    CountingPump pump;
    const unsigned elapsed = WaitMs(c.ms);
    platform::SetMessageWait(nullptr);
    platform::SetClockSource(nullptr);
    EXPECT_EQ(elapsed, c.elapsed);
    EXPECT_EQ(waitsAsked, c.asked);
    EXPECT_EQ(pumped, 0);  // the front end's wait handled the messages itself
  }
}

TEST(WaitMs, EndsWhileATestClockStandsStill) {
  testNow = 1234;
  platform::SetClockSource(TestClock);
  CountingPump pump;
  const uint32_t realStart = platform::RealMonotonicMs();
  const unsigned elapsed = WaitMs(20);
  const uint32_t realTook = platform::RealMonotonicMs() - realStart;
  platform::SetClockSource(nullptr);
  EXPECT_EQ(elapsed, 0u);
  EXPECT_GE(realTook, 20u);
  EXPECT_GE(pumped, 1);
}

// The end button of the terminal front end, with the time of each press.
class PressView final : public platform::FormView {
 public:
  const std::vector<std::string>& Lines() const override { return lines_; }
  uint64_t DroppedLines() const override { return 0; }
  bool LastLineComplete() const override { return true; }
  int Bar() const override { return 0; }
  bool BarSmooth() const override { return false; }
  const std::string& Caption() const override { return caption_; }
  void PaintStrip(int, int, std::vector<platform::PaintRect>&) const override {}
  void ButtonPressed() override { pressedAt.push_back(NowMs()); }
  void CloseRequested() override {}

  std::vector<unsigned> pressedAt;

 private:
  std::vector<std::string> lines_;
  std::string caption_;
};

// Standard input from /dev/null while it lives: the terminal front end reads
// no keys of whoever runs the tests, and sees the input end at once.
class InputFromNull {
 public:
  InputFromNull() : saved_(dup(0)) {
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    dup2(null, 0);
    close(null);
  }
  ~InputFromNull() {
    if (saved_ >= 0) {
      dup2(saved_, 0);
      close(saved_);
    } else {
      close(0);
    }
  }
  InputFromNull(const InputFromNull&) = delete;
  InputFromNull& operator=(const InputFromNull&) = delete;

 private:
  int saved_;
};

// The front end's wait installed as the program installs it, counting calls.
platform::FrontEnd* waitingFrontEnd = nullptr;
int frontEndWaits = 0;
void WaitOnFrontEnd(unsigned ms) {
  ++frontEndWaits;
  waitingFrontEnd->WaitEvents(ms);
}

struct InstalledFrontEnd {
  explicit InstalledFrontEnd(platform::FrontEnd& frontEnd) {
    waitingFrontEnd = &frontEnd;
    frontEndWaits = 0;
    platform::SetMessageWait(WaitOnFrontEnd);
  }
  ~InstalledFrontEnd() {
    platform::SetMessageWait(nullptr);
    waitingFrontEnd = nullptr;
  }
};

TEST(WaitMs, HandlesAPressWhenItArrivesNotWhenTheWaitEnds) {
  InputFromNull input;
  int press[2];
  ASSERT_EQ(pipe(press), 0);
  PressView view;
  auto frontEnd = platform::CreateHeadlessFrontEnd({}, view, press[0]);
  InstalledFrontEnd installed(*frontEnd);
  const unsigned start = NowMs();
  std::thread presser([&] {
    platform::SleepMs(50);
    EXPECT_EQ(write(press[1], "\x02", 1), 1);
  });
  const unsigned elapsed = WaitMs(1000);
  presser.join();
  EXPECT_GE(elapsed, 1000u);
  ASSERT_EQ(view.pressedAt.size(), 1u);
  // Handled with most of the wait still to go; the wait went on after it.
  EXPECT_LT(view.pressedAt[0] - start, 1000u);
  frontEnd.reset();
  close(press[0]);
  close(press[1]);
}

TEST(WaitMs, NothingThatCanPressSleepsTheTimeAndKeepsTheFormOpen) {
  InputFromNull input;
  PressView view;
  auto frontEnd = platform::CreateHeadlessFrontEnd({}, view, -1);
  {
    InstalledFrontEnd installed(*frontEnd);
    EXPECT_GE(WaitMs(30), 30u);
    // The end of input, then one wait for the rest: no spinning.
    EXPECT_LE(frontEndWaits, 3);
  }
  // Still open: the loop runs what was posted.
  bool ran = false;
  frontEnd->Post([&] {
    ran = true;
    frontEnd->Close();
  });
  frontEnd->Run();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(view.pressedAt.empty());
}

// Input for the job (bytes on the port fire the input wake) ends the wait
// for input at once, with or without a front end; without it the wait
// lasts its time.  A fired wake is emptied, so the next wait blocks again.
TEST(WaitForInput, EndsWhenTheInputWakeFiresElseAtItsTime) {
  InputFromNull input;
  PressView view;
  auto frontEnd = platform::CreateHeadlessFrontEnd({}, view, -1);
  for (const bool withFrontEnd : {true, false}) {
    SCOPED_TRACE(withFrontEnd);
    std::optional<InstalledFrontEnd> installed;
    if (withFrontEnd) installed.emplace(*frontEnd);
    platform::WakeSignal wake;
    platform::SetInputWake(wake.Fd());
    WaitForInput(0);  // handles the end of standard input, an event of its own

    EXPECT_GE(WaitForInput(40), 40u);  // nothing came

    std::thread port([&] {
      platform::SleepMs(50);
      wake.Signal();
    });
    const unsigned elapsed = WaitForInput(10000);
    port.join();
    EXPECT_GE(elapsed, 40u);
    EXPECT_LT(elapsed, 5000u);  // the arrival ended it, not the time

    EXPECT_GE(WaitForInput(40), 40u);  // emptied: blocks again
    platform::SetInputWake(-1);
  }
}

TEST(WithinMs, PumpsOnceAndComparesUnsigned) {
  struct Case {
    unsigned startBack;  // how long ago the wait started
    unsigned limit;
    int within;
  };
  const Case cases[] = {
      {0, 60000, 1},
      {100, 60000, 1},
      {5000, 1000, 0},
      {0, 0, 0},
      {0u - 60000u, 1000, 0},  // a start in the future is long past, unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startBack);
    CountingPump pump;
    EXPECT_EQ(WithinMs(NowMs() - c.startBack, c.limit), c.within);
    EXPECT_EQ(pumped, 1);
  }
}

}  // namespace
