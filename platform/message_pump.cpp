/*
 * Holds, in file-level state, the front end's installed pump and wait routines and the input wake
 * descriptor. WaitMessages uses the installed wait when there is one; otherwise it polls the wake
 * or sleeps, and then pumps once.
 */
#include "platform/message_pump.h"

#include <poll.h>

#include <algorithm>

#include "platform/clock.h"
#include "platform/wake_signal.h"

namespace platform {

namespace {
PumpRoutine pump = nullptr;
WaitRoutine waitRoutine = nullptr;
int inputWake = -1;

// A pump without a wait of its own still gets its messages this often.
constexpr unsigned kPumpSliceMs = 10;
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
  // With a pump installed, a 500 ms request waits only 10 ms before pumping, and the caller waits
  // again for the rest.
  if (pump) ms = std::min(ms, kPumpSliceMs);
  if (ms > 0) {
    if (inputWake >= 0) {
      pollfd p{inputWake, POLLIN, 0};
      if (poll(&p, 1, int(ms)) > 0) ClearWake(inputWake);
    } else {
      SleepMs(ms);
    }
  }
  PumpMessages();
}

void SetInputWake(int fd) { inputWake = fd; }

int InputWake() { return inputWake; }

}  // namespace platform
