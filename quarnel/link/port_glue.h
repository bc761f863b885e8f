// The second program's serial port and its byte-level calls.
#pragma once
#include <cstdint>

#include "serial/com_port.h"

// The program's one serial port: opened for the job, closed when it ends.
extern CComPort ComPort;

// 7 data bits, even parity, handshake 2, then the timeouts; 0, or 202 when
// the port does not open.  A device that refuses 7E1 (a pseudo-terminal)
// still opens.
int OpenPortForJob(int port, int rate);
void ClosePort();

// Both pump pending messages first and refuse to write while the line is
// down (handshake 0 without DSR).
int SendByte(uint8_t b);                     // bytes written: 1 or 0
bool SendBlock(const char* text, int n);     // all n written

void ShortPause();  // 100 ms, pumping
