#include "serial/com_port.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>

#include "frame/timing.h"
#include "platform/clock.h"
#include "platform/message_pump.h"
#include "serial/com_port_impl.h"

namespace {

constexpr unsigned kMinBuffer = 64;
constexpr int kDsrOn = 0x20;
constexpr const char* kParityLetters = "NOEMS";
// What a close allows beyond the line time of the bytes still queued.
constexpr int kCloseDrainMarginMs = 250;

bool KnownRate(const PortTraits& traits, int rate) {
  return std::find(traits.rates.begin(), traits.rates.end(), rate) != traits.rates.end();
}

// The line settings with what the handshake mode asks of the driver; other
// modes leave flow control and the lines alone.
platform::LineSettings MakeLineSettings(int baud, int dataBits, int parityCode, int handshake) {
  using platform::LineControl;
  platform::LineSettings s;
  s.baud = baud;
  s.dataBits = dataBits;
  s.parity = parityCode;
  switch (handshake) {
    case 0:
      s.ctsFlow = LineControl::Off;
      s.dtr = LineControl::Off;
      s.rts = LineControl::Off;
      break;
    case 1:
      s.ctsFlow = LineControl::On;
      s.dtr = LineControl::On;
      s.rts = LineControl::OnWhileSending;
      break;
    case 2:
      s.ctsFlow = LineControl::Off;
      s.dtr = LineControl::On;
      s.rts = LineControl::OnWhileSending;
      break;
    default:
      break;
  }
  return s;
}

}  // namespace

int CloseDrainBoundMs(int queued, int baud, int dataBits, int parityCode) {
  const long long bits = 1 + dataBits + (parityCode != 0 ? 1 : 0) + 1;  // start, data, parity, stop
  const long long lineMs = baud > 0 ? (std::max(queued, 0) * bits * 1000 + baud - 1) / baud : 0;
  return int(std::min<long long>(lineMs + kCloseDrainMarginMs, INT_MAX));
}

CComPort::CComPort(const PortTraits& traits) : impl_(new Impl) {
  impl_->traits = traits;
  impl_->bufferSize = traits.bufferSize;
  SetPortNumber(1);
}

CComPort::~CComPort() {
  Close();
  delete impl_;
}

std::unique_ptr<platform::SerialDevice> CComPort::OpenDevice(const std::string& deviceName) {
  const std::string path = platform::SerialDevicePath(deviceName);
  int error = 0;
  auto device = platform::OpenSerialDevice(path, &error);
  // The job reports its own code and text; standard error says what the
  // system refused, which that text cannot.
  if (!device) std::fprintf(stderr, "%s\n", platform::DescribeOpenFailure(path, error).c_str());
  return device;
}

int CComPort::Open() {
  Impl& p = *impl_;
  if (p.device) return 1;
  std::string deviceName = p.traits.prefixedName ? p.name : "\\\\.\\" + p.name;
  p.device = OpenDevice(deviceName);
  if (!p.device) return 0;

  ApplySettings();
  SetTimeouts(0, 100);
  SetDtr(1);
  if (p.handshake == 0) SetRts(0);

  try {
    p.buffer.Allocate(std::max(p.bufferSize, kMinBuffer));
    p.eventThread = std::make_unique<TComIoThread>(this, kCommEventMask);
    p.readerThread = std::make_unique<TComIoReadThread>(this);
  } catch (const std::exception&) {
    // No memory or no thread to be had: the port stays closed.
    Close();
    return 0;
  }
  while (!p.eventThread->Running() && !p.readerThread->Running()) {
    ProcessMessages();
    platform::SleepMs(1);
  }
  platform::SetInputWake(p.arrival.Fd());
  return 1;
}

void CComPort::Close() {
  Impl& p = *impl_;
  if (!p.device) return;
  if (platform::InputWake() == p.arrival.Fd()) platform::SetInputWake(-1);
  // A write is done once the driver has queued the bytes: let them leave
  // before the purge, or the last bytes of a job (the EOT that ends a
  // transfer) never reach the register.  Bounded by their line time, so a
  // line held by flow control cannot keep the close.
  const bool drained =
      p.device->Drain(CloseDrainBoundMs(p.device->QueuedOutput(), p.baud, p.dataBits, p.parityCode));
  p.eventMask = 0;
  // The reader must see the stop before the wake-up ends its wait, so that
  // no read can start after it.
  if (p.readerThread) p.readerThread->Terminate();
  p.device->Wake();
  // Once drained, an output purge has nothing left to discard on a UART but
  // would still take what a pseudo-terminal has not yet handed on.
  if (drained) {
    p.device->PurgeInput();
    p.buffer.Clear();
  } else {
    Purge();
  }
  if (p.readerThread) p.readerThread->WaitFor();
  p.readerThread.reset();
  if (p.eventThread) {
    p.eventThread->Terminate();
    p.eventThread->WaitFor();
  }
  p.eventThread.reset();
  p.device.reset();
  p.buffer.Release();
}

int CComPort::IsOpen() const { return impl_->device ? 1 : 0; }

void CComPort::SetPortNumber(int n) {
  if (n < 1 || n > 99) return;
  char name[16];
  std::snprintf(name, sizeof name, impl_->traits.prefixedName ? "\\\\.\\COM%i" : "COM%i", n);
  SetPortName(name);
}

void CComPort::SetPortName(const std::string& name) {
  impl_->name = name;
  if (IsOpen()) {
    Close();
    Open();
  }
}

const std::string& CComPort::GetPortName() const { return impl_->name; }

int CComPort::SetBaudRate(int rate) {
  if (!KnownRate(impl_->traits, rate)) return -1;
  impl_->baud = rate;
  return IsOpen() ? ApplySettings() : 0;
}

int CComPort::GetBaudRate() const { return impl_->baud; }

void CComPort::SetHandshake(int mode) {
  if (mode == impl_->handshake) return;
  impl_->handshake = mode;
  if (IsOpen()) ApplySettings();
}

int CComPort::GetHandshake() const { return impl_->handshake; }

void CComPort::SetDataBits(int bits) {
  if (bits < 4 || bits > 8) return;
  impl_->dataBits = bits;
  if (IsOpen()) ApplySettings();
}

void CComPort::SetParity(char letter) {
  char upper = char(std::toupper(static_cast<unsigned char>(letter)));
  const char* at = upper ? std::strchr(kParityLetters, upper) : nullptr;
  if (!at) return;
  impl_->parityLetter = upper;
  impl_->parityCode = int(at - kParityLetters);
  if (IsOpen()) ApplySettings();
}

int CComPort::ApplySettings() {
  Impl& p = *impl_;
  if (!p.device) return -1;
  Purge();
  return p.device->Configure(MakeLineSettings(p.baud, p.dataBits, p.parityCode, p.handshake));
}

void CComPort::SetDtr(int on) {
  if (impl_->device) impl_->device->SetDtr(on != 0);
}

void CComPort::SetRts(int on) {
  if (!impl_->device) return;
  impl_->rtsState = on;
  impl_->device->SetRts(on != 0);
}

void CComPort::SendBreak(int ms) {
  Impl& p = *impl_;
  if (!p.device) return;
  // RTS stays low for the BREAK, whatever the handshake mode does with it.
  platform::LineSettings s = MakeLineSettings(p.baud, p.dataBits, p.parityCode, p.handshake);
  platform::LineSettings quiet = s;
  quiet.rts = platform::LineControl::Off;
  p.device->Configure(quiet);
  p.device->SetBreak(true);
  WaitMs(unsigned(std::max(ms, 0)));
  p.device->SetBreak(false);
  p.device->Configure(s);
}

int CComPort::GetDsr() {
  if (!impl_->device) return 0;
  return impl_->device->GetDsr() ? kDsrOn : 0;
}

void CComPort::SetTimeouts(int readMs, int writeMs) {
  Impl& p = *impl_;
  if (!p.device) return;
  p.readTimeout = readMs;
  p.writeMultiplier = writeMs != 0 ? 10000 / p.baud + 1 : 0;
  p.writeConstant = writeMs;
}

int CComPort::Write(const unsigned char* bytes, int n) {
  if (!impl_->device) return 0;
  return impl_->eventThread->Write(bytes, n);
}

int CComPort::TakeReceived(unsigned char* target, unsigned n) {
  Impl& p = *impl_;
  if (!p.device) return 0;
  if (p.handshake == 0 && p.rtsState == 1) {
    // Everything written must be out before the line turns round.
    p.device->Drain(-1);
    SetRts(0);
  }
  return int(p.buffer.Take(target, n));
}

unsigned CComPort::ReceivedCount() const { return impl_->buffer.Count(); }

int CComPort::WaitReceive(unsigned char* target, unsigned n, int ms) {
  impl_->buffer.SetRequested(n);
  if (!impl_->buffer.WaitFor(n, ms)) return 0;
  return TakeReceived(target, n) == int(n) ? 1 : 0;
}

void CComPort::Purge() {
  if (!impl_->device) return;
  impl_->device->Purge();
  impl_->buffer.Clear();
}

int CComPort::EventThreadState() const {
  return impl_->eventThread ? impl_->eventThread->Running() : -1;
}

int CComPort::ReaderThreadState() const {
  return impl_->readerThread ? impl_->readerThread->Running() : -1;
}

unsigned CComPort::WorkerTurns() const {
  return (impl_->eventThread ? impl_->eventThread->Turns() : 0) +
         (impl_->readerThread ? impl_->readerThread->Turns() : 0);
}
