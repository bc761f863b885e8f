// State of the register link: control bytes, error and flag bits, the frame being received.
#pragma once
#include <cstdint>

// Control bytes of the register's character protocol.
constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t EOT = 0x04;
constexpr uint8_t ENQ = 0x05;
constexpr uint8_t ACK = 0x06;
constexpr uint8_t DLE = 0x10;
constexpr uint8_t NAK = 0x15;
constexpr uint8_t ETB = 0x17;
constexpr uint8_t BUSY = ',';          // the register is busy
constexpr uint8_t ERROR_FRAME = 0x40;  // an error frame follows

// Bits of LinkState::Errors; the driver turns them into the job's result.
constexpr int LinkSendFailed = 0x01;
constexpr int LinkNoStx = 0x10;
constexpr int LinkBusy = 0x20;
constexpr int LinkOverrun = 0x40;
constexpr int LinkErrorFrame = 0x80;
constexpr int LinkAbort = 0x100;
constexpr int LinkNoVatLevel = 0x200;  // set by the record mapping
constexpr int LinkOverflow = 0x400;    // set by the record mapping

// Bits of LinkState::Flags.
constexpr int LinkByteArrived = 0x01;
constexpr int LinkFrameComplete = 0x02;

constexpr int FrameCapacity = 256;
// Bytes of a register frame around its payload: STX, 4 header characters,
// ETX or ETB, the check byte.
constexpr int FrameOverhead = 7;
constexpr int FramePayloadAt = 5;

struct LinkStateRecord {
  int Mode = 0;       // 1 while a frame is received, 0 while a one-byte answer is awaited
  int Flags = 0;      // LinkByteArrived, LinkFrameComplete
  int Errors = 0;
  uint8_t LastByte = 0;
  int Position = 0;   // bytes held in Frame
  uint8_t Frame[FrameCapacity] = {};
};

extern LinkStateRecord LinkState;
extern int FramesReceived;  // frames received in the current transfer

// Text of outgoing data frames and payload of received ones (NUL-ended).
constexpr int FrameBufferSize = 384;
extern char FrameBuffer[FrameBufferSize];

// All of the above, and the length of the last payload taken, back to how
// the program starts.
void ResetLinkState();

// The operator's abort: the waits stop at their next poll.
inline void SetLinkAbort() { LinkState.Errors |= LinkAbort; }
