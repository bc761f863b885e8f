// The port's reader thread, which fills the receive buffer.
#pragma once
#include "serial/port_thread.h"

class CComPort;
namespace platform {
class SerialDevice;
}

// The reader thread of an open port: moves every received byte into the
// port's receive buffer, at most 256 bytes a pass and never beyond its room.
class TComIoReadThread : public PortThread {
 public:
  explicit TComIoReadThread(CComPort* port);
  ~TComIoReadThread() override;

 protected:
  void Execute() override;

 private:
  CComPort* port_;
  platform::SerialDevice* device_;  // the port's device, taken at creation
};
