#include "serial/com_io.h"

#include <algorithm>
#include <climits>

#include "frame/timing.h"
#include "platform/clock.h"
#include "serial/com_port_impl.h"

namespace {
// Pace of the watch, and the back-off while the port has no event mask.
constexpr int kWatchMs = 100;
constexpr int kIdleMs = 50;
}  // namespace

TComIoThread::TComIoThread(CComPort* port, unsigned eventMask)
    : port_(port), device_(port->impl_->device.get()) {
  port_->impl_->eventMask = eventMask;
  Start();
}

TComIoThread::~TComIoThread() { Stop(); }

void TComIoThread::Execute() {
  running_ = 1;
  CComPort::Impl& p = *port_->impl_;
  while (!Terminated()) {
    CountTurn();
    if (!device_ || p.eventMask == 0) {
      Pause(kIdleMs);
      continue;
    }
    Pause(kWatchMs);
    p.buffer.Signal();
  }
  running_ = 0;
}

int TComIoThread::Write(const unsigned char* bytes, int n) {
  if (!device_ || !bytes || n <= 0) return 0;
  CComPort::Impl& p = *port_->impl_;
  if (p.handshake == 0) {
    // The other side needs a moment to turn the line round before RTS rises.
    if (p.rtsState == 0) {
      device_->Drain(-1);
      platform::SleepMs(unsigned(30000 / p.baud + 1));
      ProcessMessages();
    }
    port_->SetRts(1);
  }
  int timeout = -1;  // no write time-out set: no limit
  if (p.writeMultiplier != 0 || p.writeConstant != 0) {
    long long ms = (long long)p.writeMultiplier * n + p.writeConstant;
    timeout = int(std::clamp(ms, 0LL, (long long)INT_MAX));
  }
  return device_->Write(bytes, n, timeout);
}
