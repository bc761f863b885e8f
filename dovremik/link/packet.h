// Packets of the register protocol: types, shared packets, link state, sending and receiving.
#pragma once
#include <cstdint>

// Packet types on the line.
enum : uint8_t {
  PacketPing = 0,
  PacketCommand = 1,
  PacketData = 2,
  PacketStatus = 3,
  PacketEnd = 4,
};

constexpr int PacketDataRoom = 1499;
// Receive bound of a data packet: type, length and at most 1497 data bytes.
constexpr uint16_t PacketBound = 1500;

// A packet in memory: what travels between the start byte and the sum.
struct Packet {
  uint8_t type = 0;
  uint8_t length[2] = {0, 0};  // low byte first
  uint8_t data[PacketDataRoom] = {};

  uint16_t Length() const { return static_cast<uint16_t>(length[0] | length[1] << 8); }
  void SetLength(uint16_t n) {
    length[0] = static_cast<uint8_t>(n);
    length[1] = static_cast<uint8_t>(n >> 8);
  }
  // u16 of the data, low byte first.
  uint16_t Word(int offset) const {
    return static_cast<uint16_t>(data[offset] | data[offset + 1] << 8);
  }
  // u32 of the data, low byte first.
  uint32_t Dword(int offset) const {
    return uint32_t{Word(offset)} | uint32_t{Word(offset + 2)} << 16;
  }
};

// The shared buffer of data packets sent and received.
extern Packet PacketBuffer;
// Ping of the register: 00 01 00 nn.
extern Packet PingPacket;
// Identification command 01 06 00 mm FF 00 00 00 00; its model byte is the
// program's current model code.
extern Packet IdentifyPacket;
// The running job's command packet.
extern Packet JobCommandPacket;

// Link state.
extern uint16_t ReplyTimeout;  // ms for every answer or data packet
extern uint8_t LinkFlags;
enum : uint8_t {
  LinkProbeFromFirst = 0x01,  // the next connection probes from the first model row
  LinkPingDue = 0x02,         // ping before the next data packet is received
  LinkWakeBreak = 0x04,       // line break before every ping
  LinkJournalData = 0x10,     // journal data was received
};

// The packets above and the link state back to how the program starts.
void ResetPackets();

uint8_t CurrentModelCode();
void SetCurrentModelCode(uint8_t code);

// The ping's register number from the two register-number characters.
void SetPingRegister(const char* registerNumber);

// Command packet 01 06 00 mm cc p1 p2 (mm = the current model code).
Packet MakeCommandPacket(uint8_t command, uint16_t p1, uint16_t p2);
// One-byte packet of the given type: status (ACK 0, NAK 1) or end.
Packet MakeShortPacket(uint8_t type, uint8_t code);

// Packet layer; results are left in JobStatus and returned as its low byte.
void SendPacket(const Packet& p);
uint8_t ReceivePacket(Packet& buf, uint16_t max, uint16_t ms);
void SendAck(uint8_t code);
uint8_t ReceiveAck();
uint8_t SendPacketAwaitAck(const Packet& p);
uint8_t ReceiveDataPacket(Packet& buf, uint16_t max);
uint16_t PacketSum(const Packet& p);
