// The second program's link protocol: one-byte exchanges, checked frames, commands, transfers.
#pragma once
#include <cstdint>

// The register's character protocol: one-byte exchanges, frames with an XOR
// check byte, the request / reply / data conversation.  Every wait takes what
// the port received and otherwise waits for input (bytes, a message) up to
// its deadline; it stops at the abort bit.
// Answers are bytes: a control byte, ',' or 0x40, or 0 for none.  Time
// limits t count in units of 50 ms.

constexpr unsigned LinkTimeUnitMs = 50;

// Feeds the received bytes to OnReceivedByte, or with none waits for input
// until t units have passed since start; false once they have, or at once
// when the abort bit is set.
bool PollReceive(unsigned start, unsigned t);
void OnReceivedByte(uint8_t b);

uint8_t SendByteAwaitReply(uint8_t b, unsigned t);
// With one retry (ENQ) after silence or a busy answer.
uint8_t SendControlWithRetry(uint8_t b, unsigned t);

// XOR of the text bytes and the end byte.
uint8_t FrameCheck(const char* text, int n, uint8_t end);
// Sends STX, the text, end and the check byte, up to 4 times while NAK;
// n 0 takes the text's length.
uint8_t SendFrame(const char* text, int n, uint8_t end);

// Starts collecting a frame and sends b (ACK or NAK); the bytes written.
int StartFrameReceive(uint8_t b);
// ACK, NAK, EOT, 2 (no STX) or 0; the payload goes to buffer (may be null).
uint8_t ReceiveFrame(char* buffer);

uint8_t ReadErrorFrame();
uint8_t SendCommand(const char* request);
uint8_t SendDataFrame(const char* text, uint8_t end);
uint8_t ReceiveDataFrame(char* buffer);
uint8_t EndTransfer();

// The collected frame's verdict, ACK when the XOR after its STX is 0, else
// NAK; its payload (bytes 5 to the end byte) goes NUL-ended to buffer
// (FrameBufferSize characters) when it has one.
uint8_t TakeFrame(char* buffer);
// Payload characters of the last frame taken (0 when none).
int ReceivedPayloadLength();

// The register's error number from the error frame that ReadErrorFrame
// fetched: the two characters after the first two of its payload.  Only
// meaningful while LinkErrorFrame is set.
int ErrorFrameNumber();

// The number that the leading digits of text's first n characters make.
int LeadingDigits(const char* text, int n);

// Value of two hex characters.
int HexPairToInt(const char* text);
