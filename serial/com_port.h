// The serial port object of the programs, its traits and its rate table.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {
class SerialDevice;
}

// The serial port object: one per program.  Everything here is called from
// the window's thread; while the port is open two worker threads fill the
// receive buffer.  What differs between programs (rate table, buffer size,
// name form) comes in as the port's traits.
//
// Results follow the programs' conventions: 1/0, byte counts, -1 for a
// closed port or a refused value; nothing throws.

// Every speed the port object knows.
inline constexpr int kPortRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

struct PortTraits {
  std::span<const int> rates;  // the only speeds SetBaudRate accepts; static storage
  unsigned bufferSize;         // receive buffer in bytes (at least 64 is allocated)
  bool prefixedName;           // SetPortNumber names the port "\\.\COMn" instead of "COMn"
};

// Every rate, a 2048-byte buffer, names "COMn".
inline constexpr PortTraits kStandardPortTraits{kPortRates, 2048, false};

// How long a close lets `queued` written bytes leave the line before it
// discards them: their line time plus a margin.
int CloseDrainBoundMs(int queued, int baud, int dataBits, int parityCode);

class CComPort {
 public:
  explicit CComPort(const PortTraits& traits = kStandardPortTraits);
  virtual ~CComPort();
  CComPort(const CComPort&) = delete;
  CComPort& operator=(const CComPort&) = delete;

  int Open();
  void Close();
  int IsOpen() const;

  void SetPortNumber(int n);
  void SetPortName(const std::string& name);
  const std::string& GetPortName() const;

  int SetBaudRate(int rate);
  int GetBaudRate() const;
  void SetHandshake(int mode);
  int GetHandshake() const;
  void SetDataBits(int bits);
  void SetParity(char letter);
  int ApplySettings();

  void SetDtr(int on);
  void SetRts(int on);
  void SendBreak(int ms);
  int GetDsr();
  void SetTimeouts(int readMs, int writeMs);

  int Write(const unsigned char* bytes, int n);
  int TakeReceived(unsigned char* target, unsigned n);
  unsigned ReceivedCount() const;
  int WaitReceive(unsigned char* target, unsigned n, int ms);
  void Purge();

  virtual void EmptyHook() {}

  // The implementation's own state follows (worker threads, device, buffer).
 protected:
  // Opens the device behind a device name ("\\.\COM1"); null when it
  // cannot be had.  Tests hand out a fake device here.
  virtual std::unique_ptr<platform::SerialDevice> OpenDevice(const std::string& deviceName);

  // For tests: -1 while the worker has no thread object, else its running
  // flag.
  int EventThreadState() const;
  int ReaderThreadState() const;
  // For tests: the turns both workers' loops have taken.  Every turn where
  // nothing can be read waits, so their rate shows that no worker spins.
  unsigned WorkerTurns() const;

 private:
  friend class TComIoThread;
  friend class TComIoReadThread;
  struct Impl;
  Impl* impl_;
};
