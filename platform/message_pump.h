// The job's hooks into the front end's event loop: pumping, timed waits and the input wake.
#pragma once

namespace platform {

// The front end (window or headless) installs the routine that processes its
// pending events; waits in the job call it so the window stays live and the
// end button can be pressed.  Without a front end it does nothing.
using PumpRoutine = void (*)();
void SetMessagePump(PumpRoutine routine);
void PumpMessages();

// Beside the pump the front end installs its timed wait: it blocks until
// events arrive and handles them, or until ms have passed (0: handles the
// pending ones once).  It may return early; callers wait again for the rest.
using WaitRoutine = void (*)(unsigned ms);
void SetMessageWait(WaitRoutine routine);

// The installed wait; without one, waits for the input wake (pumping every
// 10 ms when a pump is installed) and then pumps once.
void WaitMessages(unsigned ms);

// The descriptor of the input wake (a WakeSignal, platform/wake_signal.h)
// that the waits watch beside the messages: they return when it fires and
// empty it.  -1: none.
void SetInputWake(int fd);
int InputWake();

}  // namespace platform
