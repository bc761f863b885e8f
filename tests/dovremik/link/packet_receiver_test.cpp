/*
 * Tests feed packet bytes one at a time into a PacketReceiver that fills a Packet buffer under a
 * data bound, then check the value of the last Feed call, how many bytes were taken, and the type
 * and length left in the buffer. Feed returns a negative value while it still needs bytes, 0 for a
 * complete packet and a positive code when it refuses the packet. A last test checks the fixed
 * packets built by MakeShortPacket, IdentifyPacket and MakeCommandPacket.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dovremik/link/packet_receiver.h"

namespace {

// One line fed to a fresh receiver. In these cases a length up to bound minus 3 is accepted, and
// the receiver refuses with 204 on the first data byte past it: bound 7 takes 4 data bytes and
// refuses the fifth, which is the ninth byte fed.
struct ReceiverCase {
  const char* what;
  uint16_t bound;
  std::vector<uint8_t> line;
  int result;      // of the last byte fed
  size_t fed;      // bytes taken until the result
  uint8_t type;
  uint16_t length;
};

// The length bytes 0xDE 0x05 are little-endian for 1502, which is above the 1500 bound; the 0x11
// filler covers the data and both sum bytes.
std::vector<uint8_t> Oversize() {
  std::vector<uint8_t> line{0xFE, 0x02, 0xDE, 0x05};  // 1502 data bytes
  line.resize(4 + 1502 + 2, 0x11);
  return line;
}

// 202 comes on the first byte when it is not 0xFE. 203 comes after both sum bytes when the 16-bit
// little-endian sum of the data alone differs: data 1, 2, 3 sums to 06 00, so a high byte of 01
// fails.
const ReceiverCase Cases[] = {
    {"ACK", 4, {0xFE, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00}, 0, 7, 3, 1},
    {"NAK", 4, {0xFE, 0x03, 0x01, 0x00, 0x01, 0x01, 0x00}, 0, 7, 3, 1},
    {"length 0 ends after two zero sum bytes", 4, {0xFE, 0x04, 0x00, 0x00, 0x00, 0x00}, 0, 6, 4, 0},
    {"length 0 with a sum", 4, {0xFE, 0x04, 0x00, 0x00, 0x00, 0x01}, 203, 6, 4, 0},
    {"status too long for bound 4", 4, {0xFE, 0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}, 204, 6, 3, 2},
    {"no start byte", 1500, {0xFD, 0x03}, 202, 1, 0, 0},
    {"data packet: only data summed", 1500, {0xFE, 0x02, 0x03, 0x00, 0x01, 0x02, 0x03, 0x06, 0x00},
     0, 9, 2, 3},
    {"data packet with a bad high sum byte", 1500,
     {0xFE, 0x02, 0x03, 0x00, 0x01, 0x02, 0x03, 0x06, 0x01}, 203, 9, 2, 3},
    {"data exactly at the bound", 7, {0xFE, 0x02, 0x04, 0x00, 1, 1, 1, 1, 0x04, 0x00}, 0, 10, 2, 4},
    {"one data byte beyond the bound", 7, {0xFE, 0x02, 0x05, 0x00, 1, 1, 1, 1, 1, 0x05, 0x00}, 204,
     9, 2, 5},
    {"length beyond the buffer", 1500, Oversize(), 204, 1502, 2, 1502},
};

TEST(PacketReceiver, AssemblesOrRefuses) {
  for (const ReceiverCase& c : Cases) {
    Packet buf;
    PacketReceiver receiver(buf, c.bound);
    int result = PacketReceiver::NeedMore;
    // The loop stops at the first non-negative result, so fed counts the bytes up to and including
    // the deciding one; on 202 no header was taken, so type and length are not checked.
    size_t fed = 0;
    while (fed < c.line.size() && result < 0) result = receiver.Feed(c.line[fed++]);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(fed, c.fed) << c.what;
    if (c.result == 202) continue;
    EXPECT_EQ(buf.type, c.type) << c.what;
    EXPECT_EQ(buf.Length(), c.length) << c.what;
  }
}

// In a type 2 packet each data byte returns -2 and every other byte still wanted returns -1. The
// second half feeds an ACK to a bound-4 receiver to show that a status packet's data byte is not
// reported as NeedMoreData.
TEST(PacketReceiver, TellsDataBytesOfDataPacketsOnly) {
  const std::vector<uint8_t> data{0xFE, 0x02, 0x02, 0x00, 0x05, 0x06, 0x0B, 0x00};
  const std::vector<int> expect{-1, -1, -1, -1, -2, -2, -1, 0};
  Packet buf;
  PacketReceiver receiver(buf, PacketBound);
  for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(receiver.Feed(data[i]), expect[i]) << i;

  const std::vector<uint8_t> status{0xFE, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00};
  Packet ack;
  PacketReceiver statusReceiver(ack, 4);
  for (uint8_t b : status) EXPECT_NE(statusReceiver.Feed(b), PacketReceiver::NeedMoreData);
}

TEST(PacketLayout, FixedPacketsOnTheLine) {
  EXPECT_EQ(PacketSum(MakeShortPacket(PacketStatus, 1)), 1);
  Packet identify = IdentifyPacket;
  EXPECT_EQ(identify.type, PacketCommand);
  EXPECT_EQ(identify.Length(), 6);
  EXPECT_EQ(identify.data[1], 0xFF);
  // The data is the current model code, the command byte, then both numbers as little-endian
  // 16-bit values: 2 becomes 02 00 and 1 becomes 01 00.
  Packet journal = MakeCommandPacket(0xC0, 2, 1);
  const uint8_t expect[] = {0xC0, 0x02, 0x00, 0x01, 0x00};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(journal.data[1 + i], expect[i]) << i;
  EXPECT_EQ(journal.data[0], CurrentModelCode());
}

}  // namespace
