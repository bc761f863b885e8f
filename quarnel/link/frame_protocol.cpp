/*
 * Runs the register link byte by byte. PollReceive feeds received bytes to OnReceivedByte, which
 * either takes one answer byte or, in frame mode, collects a frame into LinkState for TakeFrame to
 * check. A command opens with ENQ and sends one checked frame. Reply frames are fetched by handing
 * the line over with EOT and acknowledging each frame, and EndTransfer closes the exchange.
 */
#include "quarnel/link/frame_protocol.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "frame/hex.h"
#include "frame/output.h"
#include "frame/timing.h"
#include "quarnel/link/port_glue.h"
#include "quarnel/link_state.h"

// Shared by every exchange: Mode decides how OnReceivedByte takes a byte, and Flags and Errors
// report back to the waiting loops.
LinkStateRecord LinkState;
// Counts frames fetched since the last command; at 0, ReceiveDataFrame hands the line over first
// and EndTransfer awaits a reply.
int FramesReceived = 0;
char FrameBuffer[FrameBufferSize] = {};

namespace {

constexpr int ReceiveAttempts = 3;
constexpr int FrameSends = 4;

int PayloadLength = 0;

bool Aborted() { return (LinkState.Errors & LinkAbort) != 0; }

}  // namespace

void ResetLinkState() {
  LinkState = LinkStateRecord{};
  FramesReceived = 0;
  std::fill(std::begin(FrameBuffer), std::end(FrameBuffer), 0);
  PayloadLength = 0;
}

bool PollReceive(unsigned start, unsigned t) {
  if (Aborted()) return false;
  // The bytes are taken in one go.  With none there, the wait ends when
  // bytes arrive, a message (the end button) was handled or the time is
  // up: the caller then looks again, without waking in between.
  unsigned char bytes[64];
  int n;
  bool took = false;
  while ((n = ComPort.TakeReceived(bytes, sizeof bytes)) > 0) {
    for (int i = 0; i < n; ++i) OnReceivedByte(bytes[i]);
    took = true;
  }
  // With t = 80 the limit is 4000 ms, counted from start, so repeated polls share one deadline.
  const unsigned limit = t * LinkTimeUnitMs;
  const unsigned passed = NowMs() - start;
  if (took)
    ProcessMessages();
  else if (passed < limit)
    WaitForInput(limit - passed);
  return NowMs() - start < limit;
}

void OnReceivedByte(uint8_t b) {
  LinkStateRecord& s = LinkState;
  if (s.Mode == 1) {
    s.LastByte = b;
    s.Flags |= LinkByteArrived;
    if (s.Position >= FrameCapacity) {
      s.Errors |= LinkOverrun;
      return;
    }
    s.Frame[s.Position++] = b;
    // The end byte is followed by the check byte, so the frame is whole once the byte before the
    // last is ETX or ETB.
    if (s.Position >= 2) {
      uint8_t end = s.Frame[s.Position - 2];
      if (end == ETX || end == ETB) s.Flags |= LinkFrameComplete;
    }
    return;
  }
  // A DLE is no answer: it neither ends the wait nor hides an answer that
  // came with it.
  if (b == DLE) return;
  s.LastByte = b;
  s.Flags |= LinkByteArrived;
}

uint8_t SendByteAwaitReply(uint8_t b, unsigned t) {
  // Clearing the flag before sending keeps an earlier byte from counting as this send's answer.
  LinkState.Mode = 0;
  LinkState.Flags &= ~LinkByteArrived;
  if (SendByte(b) != 1) {
    LinkState.Errors |= LinkSendFailed;
    return 0;
  }
  unsigned start = NowMs();
  for (;;) {
    if (!PollReceive(start, t)) return 0;
    if (LinkState.Flags & LinkByteArrived) return LinkState.LastByte;
    if (LinkState.Errors & (LinkSendFailed | LinkAbort)) return 0;
  }
}

uint8_t SendControlWithRetry(uint8_t b, unsigned t) {
  uint8_t answer = SendByteAwaitReply(b, t);
  // Silence or BUSY gets one retry: a marker is shown, then after 100 ms ENQ goes out with a 2.5 s
  // wait; a failed send or abort gets none.
  if ((answer == 0 || answer == BUSY) && !(LinkState.Errors & (LinkSendFailed | LinkAbort))) {
    WriteOutput(" \b");
    ShortPause();
    WriteOutput("r\b");
    answer = SendByteAwaitReply(ENQ, 50);
  }
  if (answer == BUSY) LinkState.Errors |= LinkBusy;
  return answer;
}

uint8_t FrameCheck(const char* text, int n, uint8_t end) {
  uint8_t check = end;
  for (int i = 0; i < n; ++i) check ^= static_cast<uint8_t>(text[i]);
  return check;
}

uint8_t SendFrame(const char* text, int n, uint8_t end) {
  if (n == 0) n = static_cast<int>(std::strlen(text));
  const uint8_t check = FrameCheck(text, n, end);
  uint8_t answer = 0;
  for (int send = 1; send <= FrameSends; ++send) {
    if (SendByte(STX) != 1 || !SendBlock(text, n) || SendByte(end) != 1) return 0;
    // The check byte goes out as a control byte, so the answer to it is the frame's verdict, and
    // only NAK repeats the frame.
    answer = SendControlWithRetry(check, 80);
    if (answer != NAK) break;
  }
  return answer;
}

int StartFrameReceive(uint8_t b) {
  LinkState.Mode = 1;
  LinkState.Position = 0;
  LinkState.Flags = 0;
  // Only the abort bit survives a restart, so a NAK retry still stops at an abort.
  LinkState.Errors &= LinkAbort;
  return SendByte(b);
}

uint8_t ReceiveFrame(char* buffer) {
  LinkStateRecord& s = LinkState;
  PayloadLength = 0;
  for (int attempt = 1;; ++attempt) {
    const bool last = attempt == ReceiveAttempts;
    unsigned start = NowMs();
    // Both waits count from the same start, so the first byte and the rest of the frame share one
    // 4 s deadline per attempt.
    while (!(s.Flags & LinkByteArrived)) {
      if (s.Errors != 0 || !PollReceive(start, 80)) return 0;
    }
    if (s.Position == 1 && s.Frame[0] == EOT) return EOT;
    if (s.Frame[0] != STX) {
      s.Errors |= LinkNoStx;
      return 2;
    }
    bool complete = true;
    while (!(s.Flags & LinkFrameComplete)) {
      if (s.Errors != 0 || !PollReceive(start, 80)) {
        complete = false;
        break;
      }
    }
    if (!complete) {
      // Also after an abort: the NAK goes out and the next attempt stops at
      // the abort bit that the restart keeps.
      if (last || StartFrameReceive(NAK) != 1) return 0;
      continue;
    }
    if (TakeFrame(buffer) == ACK) return ACK;
    if (last || StartFrameReceive(NAK) != 1) return NAK;
  }
}

uint8_t TakeFrame(char* buffer) {
  const LinkStateRecord& s = LinkState;
  uint8_t check = 0;
  // The check byte was the XOR of the text and end byte, so XOR over everything after STX is 0
  // when it matches.
  for (int i = 1; i < s.Position; ++i) check ^= s.Frame[i];
  PayloadLength = 0;
  if (buffer && s.Position > FrameOverhead) {
    PayloadLength = s.Position - FrameOverhead;
    std::memcpy(buffer, s.Frame + FramePayloadAt, static_cast<size_t>(PayloadLength));
    buffer[PayloadLength] = 0;
  }
  return check == 0 ? ACK : NAK;
}

int ReceivedPayloadLength() { return PayloadLength; }

uint8_t ReadErrorFrame() {
  // Only a frame that really came, whole and long enough to hold its
  // number, is the register's error; a failed fetch leaves its own bits.
  uint8_t answer = ReceiveDataFrame(nullptr);
  if (answer == ACK) {
    // FramePayloadAt + 6 leaves room for the two number characters plus the end and check bytes.
    if (LinkState.Position >= FramePayloadAt + 4 + 2)
      LinkState.Errors |= LinkErrorFrame;
    else
      LinkState.Errors |= LinkNoStx;
  }
  return ERROR_FRAME;
}

int ErrorFrameNumber() {
  constexpr int NumberAt = FramePayloadAt + 2;
  const int held = std::clamp(LinkState.Position - NumberAt, 0, 2);
  return LeadingDigits(reinterpret_cast<const char*>(LinkState.Frame + NumberAt), held);
}

int LeadingDigits(const char* text, int n) {
  int value = 0;
  // Stops at the first non-digit, so "4a" gives 4 and an empty text gives 0.
  for (int i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

uint8_t SendCommand(const char* request) {
  FramesReceived = 0;
  uint8_t answer = SendControlWithRetry(ENQ, 50);
  if (answer == ACK) answer = SendFrame(request, 0, ETX);
  if (answer == ERROR_FRAME) ReadErrorFrame();
  return answer;
}

uint8_t SendDataFrame(const char* text, uint8_t end) {
  uint8_t answer = SendFrame(text, 0, end);
  if (answer == ERROR_FRAME) ReadErrorFrame();
  return answer;
}

uint8_t ReceiveDataFrame(char* buffer) {
  if (FramesReceived == 0) {
    // On the first frame, EOT hands the line to the register, which must answer ENQ; any other
    // answer is returned unchanged.
    uint8_t answer = SendByteAwaitReply(EOT, 50);
    if (answer != ENQ) return answer;
  }
  if (StartFrameReceive(ACK) != 1) return 0;
  ++FramesReceived;
  return ReceiveFrame(buffer);
}

uint8_t EndTransfer() {
  if (FramesReceived > 0) {
    // After received frames, the EOT gets no reply and only a 50 ms pause; otherwise the register
    // must answer within 1 s.
    SendByte(EOT);
    WaitMs(50);
    return EOT;
  }
  return SendByteAwaitReply(EOT, 20);
}

int HexPairToInt(const char* text) { return HexToInt(text, 2); }
