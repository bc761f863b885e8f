// The programs' monotonic millisecond clock, a stand-in clock for tests, and sleeping.
#pragma once
#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock, wrapping as a 32-bit count: callers
// only ever subtract two readings, unsigned.
uint32_t MonotonicMs();

// Tests that check what a job does within a time step put their own clock in
// its place; null restores the real one.
using ClockSource = uint32_t (*)();
void SetClockSource(ClockSource source);

// The real clock, also while a test's clock stands in: a wait ends by it when
// the test's clock does not move.
uint32_t RealMonotonicMs();

void SleepMs(unsigned ms);

}  // namespace platform
