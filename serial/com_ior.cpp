#include "serial/com_ior.h"

#include <algorithm>

#include "serial/com_port_impl.h"

namespace {
// Back-off while the device is gone, the port is closing or the buffer is
// full: nothing can be read then, and a spinning loop would eat a core.
constexpr int kGoneMs = 50;
constexpr int kFullMs = 10;
constexpr unsigned kBlock = 256;
}  // namespace

TComIoReadThread::TComIoReadThread(CComPort* port) : port_(port), device_(port->impl_->device.get()) {
  Start();
}

TComIoReadThread::~TComIoReadThread() { Stop(); }

void TComIoReadThread::Execute() {
  running_ = 1;
  CComPort::Impl& p = *port_->impl_;
  unsigned char block[kBlock];
  while (!Terminated()) {
    CountTurn();
    if (!device_ || p.eventMask == 0) {
      Pause(kGoneMs);
      continue;
    }
    // Only this thread appends, so the room can only grow until it does.
    unsigned room = p.buffer.Room();
    if (room == 0) {
      Pause(kFullMs);
      continue;
    }
    switch (device_->WaitReadable(-1)) {
      case platform::DeviceWait::Ready:
        break;
      case platform::DeviceWait::TimedOut:
        continue;
      case platform::DeviceWait::Woken:
      case platform::DeviceWait::HangUp:
        Pause(kGoneMs);
        continue;
    }
    int got = device_->Read(block, int(std::min(room, kBlock)));
    if (got < 0) {
      Pause(kGoneMs);
      continue;
    }
    if (got > 0) {
      p.buffer.Append(block, unsigned(got));
      p.arrival.Signal();
    }
  }
  running_ = 0;
}
