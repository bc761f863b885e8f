// The port's comm-event thread, which also carries the write path.
#pragma once
#include "serial/port_thread.h"

class CComPort;
namespace platform {
class SerialDevice;
}

// The comm-event thread of an open port.  The line errors it cleared on the
// old system are never reported here (no parity checking, errors arrive as
// bytes), so it only watches at a calm pace and wakes a waiting receive
// whose count is reached.  It also carries the write path, which runs in
// the caller's thread.
class TComIoThread : public PortThread {
 public:
  TComIoThread(CComPort* port, unsigned eventMask);
  ~TComIoThread() override;

  // Writes n bytes within the port's write time-out; the bytes written.
  int Write(const unsigned char* bytes, int n);

 protected:
  void Execute() override;

 private:
  CComPort* port_;
  platform::SerialDevice* device_;  // the port's device, taken at creation
};
