#pragma once
#include <chrono>
#include <thread>

#include "serial/com_port.h"
#include "tests/support/clock.h"

// Rough waits for the port tests: the workers run on their own clock.

// Until the port has buffered at least n bytes, or ms have passed.
inline bool WaitBuffered(CComPort& port, unsigned n, int ms = 3000) {
  const long long end = testsupport::NowMs() + ms;
  while (port.ReceivedCount() < n) {
    if (testsupport::NowMs() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Open waits for one of the two workers only; the other follows at once.
template <class Port>
bool BothRunning(const Port& port) {
  for (int i = 0; i < 2000; ++i) {
    if (port.EventThreadState() == 1 && port.ReaderThreadState() == 1) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}
