/*
 * Builds register records and serves them as read replies. ServeRecords installs a handler for a
 * command's read form that holds its own copy of the records and cuts them into packets from the
 * command's p1 and p2. NewerPluRecord lays out one PLU, and StockNewerPlus builds a run of these
 * records and hands them to ServeRecords.
 */
#include "tests/sim/dovremik_sim_records.h"

#include <algorithm>
#include <vector>

namespace sim {

namespace {

constexpr size_t PacketRecordBytes = 1494;

// A missing index reads as all zeros; a stored record is zero-padded or cut to the size.
Bytes RecordAt(const RecordSet& records, int index, int size) {
  auto found = records.find(index);
  Bytes record = found == records.end() ? Bytes{} : found->second;
  record.resize(static_cast<size_t>(size), 0);
  return record;
}

}  // namespace

void ServeRecords(RegisterState& state, uint8_t command, const RecordSet& records, int recordSize,
                  bool singleRecordPackets) {
  state.readHandlers[static_cast<uint8_t>(command | 0x80)] =
      [records, recordSize, singleRecordPackets](const Command& c, RegisterState&) {
        std::vector<Bytes> packets;
        if (singleRecordPackets) {
          // Block numbers run from 0, low byte first, while records run from p1 + 1: with p1 10
          // and p2 2, records 11 and 12 go out as blocks 0 and 1.
          for (int i = 0; i < c.p2; ++i) {
            Bytes packet{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
            Bytes record = RecordAt(records, c.p1 + 1 + i, recordSize);
            packet.insert(packet.end(), record.begin(), record.end());
            packets.push_back(std::move(packet));
          }
          return packets;
        }
        // Packed replies ignore p1. With 38-byte records, 39 fit in a packet, so p2 100 gives
        // packets of 39, 39 and 22 records.
        size_t perPacket = std::max<size_t>(PacketRecordBytes / static_cast<size_t>(recordSize), 1);
        Bytes packet;
        for (int index = 1; index <= c.p2; ++index) {
          Bytes record = RecordAt(records, index, recordSize);
          packet.insert(packet.end(), record.begin(), record.end());
          if (packet.size() >= perPacket * static_cast<size_t>(recordSize)) {
            packets.push_back(std::move(packet));
            packet.clear();
          }
        }
        if (!packet.empty()) packets.push_back(std::move(packet));
        return packets;
      };
}

Bytes NewerPluRecord(const NewerPlu& plu, int eanLength, int nameLength) {
  Bytes r;
  // Packs two digits per byte, starting from the last digit: 13 digits need 7 bytes, and the
  // leading 8 of "8580000000001" lands alone in byte 0's low half. Non-digits count as 0.
  int eanBytes = (eanLength + 1) / 2;
  Bytes ean(static_cast<size_t>(eanBytes), 0);
  int digit = 0;
  for (auto c = plu.ean.rbegin(); c != plu.ean.rend() && digit < 2 * eanBytes; ++c, ++digit) {
    uint8_t v = static_cast<uint8_t>(*c >= '0' && *c <= '9' ? *c - '0' : 0);
    ean[static_cast<size_t>(eanBytes - 1 - digit / 2)] |= static_cast<uint8_t>(digit % 2 ? v << 4 : v);
  }
  r.insert(r.end(), ean.begin(), ean.end());
  for (int i = 0; i < nameLength; ++i)
    r.push_back(i < static_cast<int>(plu.name.size()) ? static_cast<uint8_t>(plu.name[static_cast<size_t>(i)]) : 0);
  // Flags, link and price go low byte first, so the default record is 7 + 18 + 3 + 2 + 4 + 4 = 38
  // bytes.
  for (int i = 0; i < 3; ++i) r.push_back(static_cast<uint8_t>(plu.flags >> (8 * i)));
  r.push_back(static_cast<uint8_t>(plu.link));
  r.push_back(static_cast<uint8_t>(plu.link >> 8));
  for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(static_cast<uint32_t>(plu.price) >> (8 * i)));
  // The rest of the record is the register's own.
  r.resize(r.size() + 4, 0);
  return r;
}

uint32_t NewerPluFlags(int department, int storedVatLevel) {
  // Department 2 at stored level 2 gives 1 | 2 << 15 | 1 << 11 = 0x10801.
  uint32_t flags = static_cast<uint32_t>(department - 1) & 0x1F;  // bits 0-4, minimum 1
  flags |= (static_cast<uint32_t>(storedVatLevel) & 0xF) << 15;    // bits 15-18
  flags |= 1u << 11;                                               // N_F2 default "101"
  return flags;
}

void StockNewerPlus(RegisterState& state, int count) {
  RecordSet records;
  const int eanLength = state.identity.eanLength;
  const int nameLength = state.identity.pluNameLength;
  for (int n = 1; n <= count; ++n) {
    NewerPlu plu;
    plu.ean = std::to_string(8580000000000LL + n);
    plu.name = "PLU " + std::to_string(n);
    // PLU 1 is department 2, level 2, price 100; departments cycle through 1 to 4.
    plu.flags = NewerPluFlags(1 + n % 4, 1 + n % 2);
    plu.price = 100 * n;
    records[n] = NewerPluRecord(plu, eanLength, nameLength);
  }
  // The size is taken from an empty PLU, so it follows the register's EAN and name lengths.
  int size = static_cast<int>(NewerPluRecord({}, eanLength, nameLength).size());
  ServeRecords(state, 0x1D, records, size, true);
}

}  // namespace sim
