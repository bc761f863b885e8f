#include "platform/message_pump.h"

namespace platform {

namespace {
PumpRoutine pump = nullptr;
}

void SetMessagePump(PumpRoutine routine) { pump = routine; }

void PumpMessages() {
  if (pump) pump();
}

}  // namespace platform
