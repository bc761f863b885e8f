/*
 * Keeps one serial port object for the register jobs: a job opens it with fixed line settings,
 * sends single bytes or blocks through it, then closes it.
 */
#include "quarnel/port_glue.h"

#include "frame/timing.h"
#include "platform/clock.h"

CComPort ComPort{PortFlavour::Quarnel};

namespace {

// The line counts as down only with handshake 0 and DSR off; a send then writes nothing.
bool LineDown() { return ComPort.GetHandshake() == 0 && !ComPort.GetDsr(); }

}  // namespace

int OpenPortForJob(int port, int rate) {
  ComPort.SetPortNumber(port);
  ComPort.SetDataBits(7);
  ComPort.SetParity('E');
  ComPort.SetBaudRate(rate);
  ComPort.SetHandshake(2);
  ComPort.Open();
  if (!ComPort.IsOpen()) return 202;
  ComPort.SetTimeouts(8000, 300);
  return 0;
}

void ClosePort() { ComPort.Close(); }

int SendByte(uint8_t b) {
  ProcessMessages();
  if (LineDown()) return 0;
  return ComPort.Write(&b, 1);
}

bool SendBlock(const char* text, int n) {
  ProcessMessages();
  platform::SleepMs(1);
  if (LineDown()) return false;
  return ComPort.Write(reinterpret_cast<const unsigned char*>(text), n) == n;
}

void ShortPause() { WaitMs(100); }
