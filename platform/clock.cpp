/*
 * A replaceable millisecond clock: MonotonicMs answers from the test source when one is set, else
 * from CLOCK_MONOTONIC truncated to 32 bits.
 */
#include "platform/clock.h"

#include <time.h>

namespace platform {

namespace {
ClockSource replacement = nullptr;
}

void SetClockSource(ClockSource source) { replacement = source; }

uint32_t MonotonicMs() {
  if (replacement) return replacement();
  return RealMonotonicMs();
}

uint32_t RealMonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
  return uint32_t(ms);
}

void SleepMs(unsigned ms) {
  timespec ts{};
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = long(ms % 1000) * 1000000L;
  // nanosleep writes the time left into ts, so an interrupted sleep resumes for the remainder
  // only.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace platform
