#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class SerialDevice;
}

// The serial port object: one per program (the global ComPort).  Everything
// here is called from the window's thread; while the port is open two
// worker threads fill the receive buffer.  The two programs differ in a few
// details (rate table, buffer size, device-name form, which operations they
// use), chosen by the flavour given at construction.
//
// Results follow the programs' conventions: 1/0, byte counts, -1 for a
// closed port or a refused value; nothing throws.

enum class PortFlavour { Dovremik, Quarnel };

class CComPort {
 public:
  explicit CComPort(PortFlavour flavour = PortFlavour::Dovremik);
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
  void SetDataBits(int bits);    // second program
  void SetParity(char letter);   // second program
  int ApplySettings();

  void SetDtr(int on);
  void SetRts(int on);
  void SendBreak(int ms);        // first program
  int GetDsr();                  // second program
  void SetTimeouts(int readMs, int writeMs);

  int Write(const unsigned char* bytes, int n);
  int TakeReceived(unsigned char* target, unsigned n);
  unsigned ReceivedCount() const;                           // first program
  int WaitReceive(unsigned char* target, unsigned n, int ms);  // first program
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

 private:
  friend class TComIoThread;
  friend class TComIoReadThread;
  struct Impl;
  Impl* impl_;
};
