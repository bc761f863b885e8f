#pragma once

namespace platform {

// The front end (window or headless) installs the routine that processes its
// pending events; waits in the job call it so the window stays live and the
// end button can be pressed.  Without a front end it does nothing.
using PumpRoutine = void (*)();
void SetMessagePump(PumpRoutine routine);
void PumpMessages();

}  // namespace platform
