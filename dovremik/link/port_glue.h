// The first program's serial port and the byte-level calls its link uses.
#pragma once
#include <cstdint>

#include "serial/com_port.h"

// The program's one serial port, opened for the job and kept open until exit.
extern CComPort ComPort;

// Closes the port, then opens it by number at the given speed, handshake 2.
bool OpenPortForJob(int port, int rate);
// A 15 ms line break, then 50 ms of quiet.
void WakeWithBreak();
int SetLineSpeed(int rate);
int SendByte(uint8_t b);
// Discards what has arrived, processing messages; stops early at the abort.
void DrainInput();
// One byte within 100 ms; false when none came.
bool ReceiveByte(uint8_t& b);
