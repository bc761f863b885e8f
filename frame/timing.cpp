#include "frame/timing.h"

#include "platform/clock.h"
#include "platform/message_pump.h"

unsigned NowMs() { return platform::MonotonicMs(); }

void ProcessMessages() { platform::PumpMessages(); }

unsigned WaitMs(unsigned ms) {
  unsigned start = NowMs();
  unsigned elapsed;
  do {
    platform::SleepMs(1);
    ProcessMessages();
    elapsed = NowMs() - start;
  } while (elapsed < ms);
  return elapsed;
}

int WithinMs(unsigned start, unsigned limit) {
  ProcessMessages();
  return NowMs() - start < limit ? 1 : 0;
}
