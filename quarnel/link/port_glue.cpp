/*
 * Owns the program's one serial port: OpenPortForJob sets 7E1 and handshake 2 before opening it,
 * and every write first pumps messages and refuses while the line is down.
 */
#include "quarnel/link/port_glue.h"

#include "frame/timing.h"
#include "platform/clock.h"

namespace {

// Speeds up to 38400 (150 among them), a 1024-byte buffer, device names "\\.\COMn".
constexpr int QuarnelRates[] = {110, 150, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
constexpr PortTraits QuarnelPort{QuarnelRates, 1024, true};

// With any handshake set, the line never counts as down, whatever DSR shows.
bool LineDown() { return ComPort.GetHandshake() == 0 && !ComPort.GetDsr(); }

}  // namespace

CComPort ComPort{QuarnelPort};

int OpenPortForJob(int port, int rate) {
  ComPort.SetPortNumber(port);
  ComPort.SetDataBits(7);
  ComPort.SetParity('E');
  ComPort.SetBaudRate(rate);
  ComPort.SetHandshake(2);
  ComPort.Open();
  if (!ComPort.IsOpen()) return 202;
  // Timeouts are set only once the port is open.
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
