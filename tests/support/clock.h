// The tests' monotonic clock: deadlines of their waits and how long something
// took.  What the programs themselves measure runs on platform/clock.h.
#pragma once
#include <chrono>
#include <thread>

namespace testsupport {

using Clock = std::chrono::steady_clock;

// Milliseconds since an arbitrary start.
inline long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Whole milliseconds from `from` to `to`.
inline long long MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// Whole milliseconds since `since`.
inline long long ElapsedMs(Clock::time_point since) { return MsBetween(since, Clock::now()); }

// Looks every 10 ms until `done` holds, for at most `limitMs`; whether it
// held.  A wait for something the test can see, never for time itself.
template <typename Done>
bool WaitUntil(Done done, long long limitMs) {
  const long long end = NowMs() + limitMs;
  while (!done()) {
    if (NowMs() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace testsupport
