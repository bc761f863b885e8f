// The job's clock, waits and deadline tests, which keep the window live.
#pragma once
#include <cstdint>

// Waits and deadline tests that keep the window live while the job runs in
// the window's thread.  Event handlers (the end button) run inside them, so
// JobStatus may change during a wait.

// Milliseconds since an arbitrary start, wrapping; compare only differences.
unsigned NowMs();

// Waits at least ms milliseconds, handling messages as they arrive (the
// front end's wait blocks until one comes); returns the milliseconds that
// passed.  WaitMs(0) handles the pending messages once.
unsigned WaitMs(unsigned ms);

// Waits at most ms milliseconds for input: it returns once a message has
// been handled or bytes have reached the open port, else when the time is
// up.  Returns the milliseconds that passed.
unsigned WaitForInput(unsigned ms);

// Processes pending messages once, then 1 while less than limit ms have
// passed since start.
int WithinMs(unsigned start, unsigned limit);

// Processes the pending messages of the front end once.
void ProcessMessages();
