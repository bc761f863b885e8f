#include "frame/timing.h"

#include "platform/clock.h"
#include "platform/message_pump.h"

unsigned NowMs() { return platform::MonotonicMs(); }

void ProcessMessages() { platform::PumpMessages(); }

unsigned WaitMs(unsigned ms) {
  // The real clock ends the wait when a test's clock stands still.  Read
  // after `start` and before each NowMs, it never counts more than NowMs.
  const unsigned start = NowMs();
  const uint32_t realStart = platform::RealMonotonicMs();
  unsigned elapsed = 0;
  for (;;) {
    platform::WaitMessages(ms - elapsed);
    const uint32_t real = platform::RealMonotonicMs() - realStart;
    elapsed = NowMs() - start;
    if (elapsed >= ms || real >= ms) return elapsed;
  }
}

unsigned WaitForInput(unsigned ms) {
  const unsigned start = NowMs();
  platform::WaitMessages(ms);
  return NowMs() - start;
}

int WithinMs(unsigned start, unsigned limit) {
  ProcessMessages();
  return NowMs() - start < limit ? 1 : 0;
}
