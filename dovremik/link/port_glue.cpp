/*
 * Wraps the program's one CComPort for the link: opening it for a job, the break that wakes a
 * register, and single-byte sends and receives for the packet layer.
 */
#include "dovremik/link/port_glue.h"

#include <algorithm>

#include "frame/job_host.h"
#include "frame/timing.h"
#include "platform/clock.h"

// Every rate the port object knows, a 2048-byte buffer, names "COMn".
CComPort ComPort{kStandardPortTraits};

bool OpenPortForJob(int port, int rate) {
  ComPort.Close();
  ComPort.SetPortNumber(port);
  ComPort.SetBaudRate(rate);
  ComPort.SetHandshake(2);
  ComPort.Open();
  return ComPort.IsOpen() != 0;
}

void WakeWithBreak() {
  ComPort.SendBreak(15);
  platform::SleepMs(50);
}

int SetLineSpeed(int rate) { return ComPort.SetBaudRate(rate); }

int SendByte(uint8_t b) { return ComPort.Write(&b, 1); }

void DrainInput() {
  ProcessMessages();
  unsigned char discard[100];
  while (JobStatus != kAbortRequested) {
    // Reads at most 100 bytes at a time, the size of discard, until nothing is waiting or the job
    // is aborted.
    unsigned n = std::min<unsigned>(ComPort.ReceivedCount(), sizeof discard);
    if (n == 0) break;
    ComPort.WaitReceive(discard, n, 2);
    ProcessMessages();
  }
}

bool ReceiveByte(uint8_t& b) {
  b = 0;
  return ComPort.WaitReceive(&b, 1, 100) == 1;
}
