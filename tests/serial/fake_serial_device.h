#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/serial_device.h"
#include "serial/com_port.h"
#include "tests/serial/port_traits.h"
#include "tests/support/clock.h"

// A serial device in memory, for what a pseudo-terminal cannot show: the
// modem lines, BREAK, the handshake settings and the write time-outs.  The
// line outlives the device, so a test can look at it after a close.
struct FakeLine {
  using Clock = testsupport::Clock;
  struct Event {
    std::string what;  // "dtr 1", "rts 0", "break 1", "purge", "purge input", "drain", "write 3", "configure", "wake"
    Clock::time_point when;
  };

  std::mutex lock;
  std::condition_variable changed;
  std::deque<unsigned char> input;
  std::vector<unsigned char> written;
  std::vector<Event> events;
  std::vector<platform::LineSettings> configured;
  std::vector<int> writeTimeouts;
  std::vector<int> readSizes;
  std::vector<int> drainTimeouts;
  int queuedOutput = 0;  // what QueuedOutput reports
  bool outputHeld = false;  // flow control holds the output: a bounded drain never ends
  bool dsr = true;
  bool woken = false;
  int devicesAlive = 0;

  void Feed(const std::vector<unsigned char>& bytes);
  void Note(const std::string& what);
  std::vector<std::string> EventNames();
  void ClearEvents();
};

class FakeSerialDevice : public platform::SerialDevice {
 public:
  explicit FakeSerialDevice(std::shared_ptr<FakeLine> line);
  ~FakeSerialDevice() override;

  int Configure(const platform::LineSettings& settings) override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  void SetBreak(bool on) override;
  bool GetDsr() override;
  void Purge() override;
  void PurgeInput() override;
  int QueuedOutput() override;
  bool Drain(int timeoutMs) override;
  int Write(const unsigned char* bytes, int n, int timeoutMs) override;
  int Read(unsigned char* target, int n) override;
  platform::DeviceWait WaitReadable(int timeoutMs) override;
  void Wake() override;

 private:
  std::shared_ptr<FakeLine> line_;
};

// A port whose device is the fake line; remembers the device names it was
// asked to open.
class FakePort : public CComPort {
 public:
  explicit FakePort(const PortTraits& traits = kWidePort);

  std::shared_ptr<FakeLine> line = std::make_shared<FakeLine>();
  std::vector<std::string> openedNames;
  bool refuse = false;

  using CComPort::EventThreadState;
  using CComPort::ReaderThreadState;

 protected:
  std::unique_ptr<platform::SerialDevice> OpenDevice(const std::string& deviceName) override;
};
