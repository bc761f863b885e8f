// The serial port object's inner state: settings, device, receive buffer and worker threads.
#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "platform/serial_device.h"
#include "platform/wake_signal.h"
#include "serial/com_io.h"
#include "serial/com_ior.h"
#include "serial/com_port.h"
#include "serial/receive_buffer.h"

// Every comm event but the arrival of a character.
constexpr unsigned kCommEventMask = 0x1FE;

struct CComPort::Impl {
  PortTraits traits;
  std::string name;
  int baud = 9600;
  int dataBits = 8;
  int parityLetter = 'N';
  int parityCode = 0;
  int handshake = 1;
  int rtsState = 0;
  unsigned bufferSize = 2048;

  // Write time-out of the open port: multiplier ms per byte plus constant.
  int readTimeout = 0;
  int writeMultiplier = 0;
  int writeConstant = 0;

  std::unique_ptr<platform::SerialDevice> device;  // null while closed
  std::atomic<unsigned> eventMask{0};
  ReceiveBuffer buffer;
  // Fired by the reader for every arrival, so the window thread's waits end
  // when bytes come instead of polling for them.
  platform::WakeSignal arrival;
  std::unique_ptr<TComIoThread> eventThread;
  std::unique_ptr<TComIoReadThread> readerThread;
};
