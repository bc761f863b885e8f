/*
 * Runs the register's command exchanges. ConnectRegister pings, then sends the command with a
 * model code from ModelTable, repeating and walking rows while the register answers 206 or 48.
 * StartCommand wraps it with a second pass from row 0, and EndCommand sends the end packet.
 * RequestBlock combines both around one received data packet. Results pass through JobStatus, and
 * LinkFlags carries the wake-break, probe-from-first and ping-due bits between calls.
 */
#include "dovremik/link/connection.h"

#include "dovremik/link/model_table.h"
#include "dovremik/link/port_glue.h"
#include "dovremik/settings.h"
#include "frame/job_host.h"
#include "frame/timing.h"

namespace {

constexpr int LinkSpeed = 38400;
constexpr uint16_t PingTimeout = 1000;
constexpr uint16_t AnswerTimeout = 9000;

uint8_t StatusByte() { return static_cast<uint8_t>(JobStatus); }

bool IsRead(const Packet& cmd) { return (cmd.data[1] & 0x80) != 0; }

// The operator's abort outlives every later step of the job.
bool Aborted() { return JobStatus == kAbortRequested; }

}  // namespace

uint8_t ConnectRegister(Packet& cmd) {
  int row = 0;
  // Limits how many pings may end with 201 before giving up.
  int attempts = 3;
  // A probe from the first row starts at row 0 with one attempt fewer and no wake break; otherwise
  // it starts at the current model's row.
  if (LinkFlags & LinkProbeFromFirst) {
    attempts = 2;
    LinkFlags &= static_cast<uint8_t>(~LinkWakeBreak);
  } else if (ModelEntry* current = FindModelByCode()) {
    row = static_cast<int>(current - ModelTable);
  }
  // The starting row is offered up to three times, then each later row once, with a single ping
  // attempt.
  int repeats = 2;
  bool firstPing = true;
  for (;;) {
    ReplyTimeout = PingTimeout;
    SetLineSpeed(LinkSpeed);
    if ((LinkFlags & LinkWakeBreak) || Setting("BREAK").value != 0) WakeWithBreak();
    if (Aborted()) break;
    JobStatus = 0;
    SendPacketAwaitAck(PingPacket);
    // Only the very first ping's 201 turns on the wake break for the following tries.
    if (firstPing && JobStatus == 201) LinkFlags |= LinkWakeBreak;
    firstPing = false;
    ReplyTimeout = AnswerTimeout;
    if (JobStatus == 201) {
      if (--attempts > 0) continue;
      break;
    }
    if (JobStatus == 0) {
      LinkFlags &= static_cast<uint8_t>(~LinkProbeFromFirst);
      cmd.data[0] = ModelTable[row].ModelCode;
      SendPacketAwaitAck(cmd);
      if (JobStatus == 66) break;
    }
    // Only 206 and 48 lead to another try; any other status, including success, ends the loop.
    if (JobStatus != 206 && JobStatus != 48) break;
    if (repeats > 0) {
      --repeats;
    } else if (row + 1 < ModelCount) {
      ++row;
      attempts = 1;
    } else {
      break;
    }
  }
  if (JobStatus == 0) {
    LinkFlags &= static_cast<uint8_t>(~LinkWakeBreak);
    // On success, the accepted row's flag bit 0 decides whether later commands wake the register
    // with a break.
    if (ModelTable[row].ModelFlags & 1) LinkFlags |= LinkWakeBreak;
  }
  return StatusByte();
}

uint8_t StartCommand(Packet& cmd) {
  ConnectRegister(cmd);
  if (JobStatus == 48) {
    LinkFlags |= LinkProbeFromFirst;
    ConnectRegister(cmd);
  }
  // Both refusals become 205, so callers see one code for them.
  if (JobStatus == 206 || JobStatus == 66) JobStatus = 205;
  if (JobStatus == 0) {
    LinkFlags &= static_cast<uint8_t>(~LinkPingDue);
    if (IsRead(cmd)) LinkFlags |= LinkPingDue;
  }
  return StatusByte();
}

void EndCommand(const Packet& cmd, uint8_t code) {
  Packet end = MakeShortPacket(PacketEnd, code);
  if (IsRead(cmd)) {
    // A read expects the register's acknowledgement; 207 (its end packet) is answered with an end
    // packet and counted as success.
    if (JobStatus == 0) ReceiveAck();
    if (JobStatus == 207) {
      SendPacket(end);
      JobStatus = 0;
    }
  } else {
    // The register's answer to a write's end changes nothing: the data went
    // through before it.
    SendPacketAwaitAck(end);
    if (!Aborted()) JobStatus = 0;
  }
  WaitMs(200);
}

bool RequestBlock(Packet& cmd, Packet& buf, uint16_t max) {
  if (StartCommand(cmd) != 0) return false;
  ReceiveDataPacket(buf, max);
  // Taken before EndCommand, which turns 207 into 0 for read commands.
  bool endInstead = JobStatus == 207;
  // Acknowledges 0 for a good packet and 1 for anything else.
  SendAck(JobStatus == 0 ? 0 : 1);
  EndCommand(cmd, 0);
  // An end packet is no reply: buf holds nothing the caller could use.
  if (endInstead && JobStatus == 0) JobStatus = 207;
  return JobStatus == 0;
}

bool ReplyShorterThan(const Packet& reply, int size) {
  if (reply.Length() >= size) return false;
  JobStatus = 213;
  return true;
}
