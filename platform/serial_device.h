// Serial devices: line settings, the device interface the port uses, opening one by port name.
#pragma once
#include <memory>
#include <string>

namespace platform {

// How a configuration treats one control line or flow setting.  Keep leaves
// what the device has; OnWhileSending lets the driver raise RTS only while
// it transmits (where it can, else the line simply stays on).
enum class LineControl { Keep, Off, On, OnWhileSending };

struct LineSettings {
  int baud = 9600;
  int dataBits = 8;   // 5..8; anything else leaves the character size alone
  int parity = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
  LineControl ctsFlow = LineControl::Keep;  // On: hardware flow control
  LineControl dtr = LineControl::Keep;
  LineControl rts = LineControl::Keep;
};

enum class DeviceWait { Ready, Woken, HangUp, TimedOut };

// One open serial device.  The port object talks to it from its own thread
// (configuration, lines, writes) and from its reader thread (waits, reads);
// Wake may come from any thread.
class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  // Best effort: what the device refuses for its nature (a pseudo-terminal
  // has no parity) is dropped quietly.  0, or an errno value.
  virtual int Configure(const LineSettings& settings) = 0;

  // Modem lines and BREAK; ignored on devices without them.
  virtual void SetDtr(bool on) = 0;
  virtual void SetRts(bool on) = 0;
  virtual void SetBreak(bool on) = 0;
  // DSR; a device without modem lines reads as on.
  virtual bool GetDsr() = 0;

  // Discards what is queued in both directions.
  virtual void Purge() = 0;
  // Discards what was received and not yet read.
  virtual void PurgeInput() = 0;
  // Bytes written and still waiting in the driver to be sent; 0 where the
  // device cannot tell.
  virtual int QueuedOutput() = 0;
  // Returns when everything written has left the PC (true), or false once
  // timeoutMs passed with bytes still queued (negative: no limit).
  virtual bool Drain(int timeoutMs) = 0;

  // Writes until all n bytes are out or timeoutMs passed (negative: no
  // limit); the bytes written.
  virtual int Write(const unsigned char* bytes, int n, int timeoutMs) = 0;
  // Takes what is there, at most n bytes, without waiting: the count, 0 when
  // nothing is waiting, -1 when the device is gone.
  virtual int Read(unsigned char* target, int n) = 0;

  // Waits until bytes can be read, the device hangs up, Wake was called or
  // timeoutMs passed (negative: no limit).
  virtual DeviceWait WaitReadable(int timeoutMs) = 0;
  // Ends every present and later WaitReadable at once (the device is about
  // to close).
  virtual void Wake() = 0;
};

// The device behind a port name: COM<n> is the device named by the
// environment variable COM<n>, else /dev/ttyS<n-1>; a leading "\\.\" is
// dropped; any other name is taken as a path.
std::string SerialDevicePath(const std::string& portName);

// Opens a serial device for this process alone, in raw mode.  Null when it
// cannot be opened, is no terminal or is in use; *error then holds errno.
std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& path, int* error = nullptr);

// One line for the user on why the device did not open: the device, the
// system's reason and, for a permission failure, what access is missing.
std::string DescribeOpenFailure(const std::string& path, int error);

}  // namespace platform
