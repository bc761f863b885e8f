// The tests' monotonic clock: deadlines of their waits and how long something
// took.  What the programs themselves measure runs on platform/clock.h.
#pragma once
#include <chrono>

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

}  // namespace testsupport
