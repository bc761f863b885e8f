#pragma once
#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock, wrapping as a 32-bit count: callers
// only ever subtract two readings, unsigned.
uint32_t MonotonicMs();

void SleepMs(unsigned ms);

}  // namespace platform
