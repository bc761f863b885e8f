#include "platform/message_pump.h"

#include "platform/clock.h"

namespace platform {

namespace {
PumpRoutine pump = nullptr;
WaitRoutine waitRoutine = nullptr;
}  // namespace

void SetMessagePump(PumpRoutine routine) { pump = routine; }

void PumpMessages() {
  if (pump) pump();
}

void SetMessageWait(WaitRoutine routine) { waitRoutine = routine; }

void WaitMessages(unsigned ms) {
  if (waitRoutine) {
    waitRoutine(ms);
    return;
  }
  if (ms > 0) SleepMs(ms);
  PumpMessages();
}

}  // namespace platform
