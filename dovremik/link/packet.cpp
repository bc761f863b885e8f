/*
 * Keeps the shared packets and link state and carries packets over the serial byte calls.
 * SendPacket frames a packet as 0xFE, type, two length bytes, the data and a 16-bit sum of the
 * data bytes, low byte first. ReceivePacket feeds bytes to a PacketReceiver until it completes,
 * fails or its deadline passes. ReceiveAck and ReceiveDataPacket turn the answer into a JobStatus
 * code. A receive runs only while JobStatus is 0, so a status left nonzero makes it return at
 * once.
 */
#include "dovremik/link/packet.h"

#include <algorithm>

#include "dovremik/job_params.h"
#include "dovremik/link/packet_receiver.h"
#include "dovremik/link/port_glue.h"
#include "dovremik/progress.h"
#include "frame/job_host.h"
#include "frame/timing.h"

namespace {

// The packets and the link as the program starts.
constexpr Packet FirstPing{PacketPing, {1, 0}, {99}};
constexpr Packet FirstIdentify{PacketCommand, {6, 0}, {0, 0xFF, 0, 0, 0, 0}};
constexpr Packet FirstJobCommand{PacketCommand, {6, 0}, {}};
constexpr uint16_t FirstReplyTimeout = 9000;

}  // namespace

Packet PacketBuffer;
Packet PingPacket = FirstPing;
Packet IdentifyPacket = FirstIdentify;
Packet JobCommandPacket = FirstJobCommand;

uint16_t ReplyTimeout = FirstReplyTimeout;
uint8_t LinkFlags = 0;

// Also sets the current model code back to 0, since it is IdentifyPacket's first data byte.
void ResetPackets() {
  PacketBuffer = Packet{};
  PingPacket = FirstPing;
  IdentifyPacket = FirstIdentify;
  JobCommandPacket = FirstJobCommand;
  ReplyTimeout = FirstReplyTimeout;
  LinkFlags = 0;
}

namespace {

uint8_t StatusByte() { return static_cast<uint8_t>(JobStatus); }

// A data byte sent or received moves the progress on.
void CountDataByte() {
  // Progress counts only against a known total; the mark turns either way.
  if (JobParams.ProgressTotal != 0) JobParams.ProgressDone += 1;
  StepSpinner();
}

}  // namespace

uint8_t CurrentModelCode() { return IdentifyPacket.data[0]; }

void SetCurrentModelCode(uint8_t code) { IdentifyPacket.data[0] = code; }

void SetPingRegister(const char* registerNumber) {
  // Only the two number characters count: the job letter that follows them
  // may be a digit too.
  unsigned value = 0;
  // Stops at the first non-digit or after two characters: "035" gives 3, "7A" gives 7, "AB" gives
  // 0.
  for (int i = 0; i < 2 && registerNumber[i] >= '0' && registerNumber[i] <= '9'; ++i)
    value = value * 10 + static_cast<unsigned>(registerNumber[i] - '0');
  PingPacket.data[0] = static_cast<uint8_t>(value);
}

// Parameters go low byte first: p1 = 0x0102 is sent as 02 01.
Packet MakeCommandPacket(uint8_t command, uint16_t p1, uint16_t p2) {
  Packet p;
  p.type = PacketCommand;
  p.SetLength(6);
  p.data[0] = CurrentModelCode();
  p.data[1] = command;
  p.data[2] = static_cast<uint8_t>(p1);
  p.data[3] = static_cast<uint8_t>(p1 >> 8);
  p.data[4] = static_cast<uint8_t>(p2);
  p.data[5] = static_cast<uint8_t>(p2 >> 8);
  return p;
}

Packet MakeShortPacket(uint8_t type, uint8_t code) {
  Packet p;
  p.type = type;
  p.SetLength(1);
  p.data[0] = code;
  return p;
}

// Sums data bytes only, wrapping at 16 bits; a length field above PacketDataRoom is cut to it, as
// in SendPacket.
uint16_t PacketSum(const Packet& p) {
  uint16_t sum = 0;
  int n = std::min<int>(p.Length(), PacketDataRoom);
  for (int i = 0; i < n; ++i) sum = static_cast<uint16_t>(sum + p.data[i]);
  return sum;
}

void SendPacket(const Packet& p) {
  // Stale bytes of earlier answers must not pass for the answer to this one.
  DrainInput();
  SendByte(0xFE);
  SendByte(p.type);
  SendByte(p.length[0]);
  SendByte(p.length[1]);
  uint16_t sum = 0;
  int n = std::min<int>(p.Length(), PacketDataRoom);
  for (int i = 0; i < n; ++i) {
    SendByte(p.data[i]);
    sum = static_cast<uint16_t>(sum + p.data[i]);
    if (p.type == PacketData) CountDataByte();
  }
  SendByte(static_cast<uint8_t>(sum));
  SendByte(static_cast<uint8_t>(sum >> 8));
}

uint8_t ReceivePacket(Packet& buf, uint16_t max, uint16_t ms) {
  PacketReceiver receiver(buf, max);
  unsigned start = NowMs();  // the deadline covers the whole packet
  while (JobStatus == 0) {
    uint8_t b;
    if (!ReceiveByte(b)) {
      // 201 once ms have passed since the call began without a complete packet; the loop then ends
      // on the nonzero status.
      if (!WithinMs(start, ms)) JobStatus = 201;
      continue;
    }
    int result = receiver.Feed(b);
    if (result == PacketReceiver::Complete) return 0;
    // NeedMore and NeedMoreData are negative and leave the status alone; positive results are the
    // receiver's error codes.
    if (result == PacketReceiver::NeedMoreData) CountDataByte();
    if (result > 0) JobStatus = result;
  }
  return StatusByte();
}

void SendAck(uint8_t code) { SendPacket(MakeShortPacket(PacketStatus, code)); }

uint8_t ReceiveAck() {
  Packet answer;
  // Room for type, length and one code byte; a longer answer fails in the receiver with 204.
  if (ReceivePacket(answer, 4, ReplyTimeout) != 0) return StatusByte();
  if ((answer.type == PacketStatus || answer.type == PacketEnd) && answer.Length() != 1) {
    // No code byte came: whatever the buffer holds is not this answer's.
    JobStatus = 202;
  } else if (answer.type == PacketStatus) {
    uint8_t code = answer.data[0];
    // ACK 0 and 2 mean success, NAK 1 becomes 206, and any other code becomes the status as it is,
    // e.g. 5 gives 5.
    JobStatus = (code == 0 || code == 2) ? 0 : code == 1 ? 206 : code;
  } else if (answer.type == PacketEnd) {
    JobStatus = 207;
  } else {
    JobStatus = 202;
  }
  return StatusByte();
}

uint8_t SendPacketAwaitAck(const Packet& p) {
  SendPacket(p);
  return ReceiveAck();
}

uint8_t ReceiveDataPacket(Packet& buf, uint16_t max) {
  // The flag is cleared as the ping goes out, so the retries below send no second ping.
  if (LinkFlags & LinkPingDue) {
    LinkFlags &= static_cast<uint8_t>(~LinkPingDue);
    SendPacket(PingPacket);
  }
  int lastFailure = 0;
  for (int receive = 1;; ++receive) {
    if (ReceivePacket(buf, max, ReplyTimeout) != 0) {
      // At most three receives; the third failure or an abort returns its own status.
      if (JobStatus == kAbortRequested || receive == 3) return StatusByte();
      lastFailure = JobStatus;
      // Cleared so the next ReceivePacket runs at all, after the NAK asks for the packet again.
      JobStatus = 0;
      SendAck(1);
      continue;
    }
    // A failed receive followed by anything but a data packet reports the earlier failure instead
    // of 207 or 202.
    if (lastFailure != 0 && buf.type != PacketData) {
      JobStatus = lastFailure;
    } else if (buf.type == PacketData) {
      JobStatus = 0;
    } else if (buf.type == PacketEnd && buf.Length() == 1) {
      JobStatus = 207;
    } else {
      JobStatus = 202;
    }
    return StatusByte();
  }
}
