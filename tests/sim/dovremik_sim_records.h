// Register records for the simulator: read commands that serve a register's
// data set record by record, and the records of PLUs as the newer models
// keep them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tests/sim/dovremik_sim.h"

namespace sim {

// Records of one data set by their 1-based index; missing ones read as
// zeros.
using RecordSet = std::map<int, Bytes>;

// Serves the read command `command | 0x80` from the records.  With
// single-record packets each record goes in a packet of its own after a
// 16-bit block number, for the records p1 + 1 .. p1 + p2; otherwise the
// records 1 .. p2 go packed into packets of at most 1494 bytes.
void ServeRecords(RegisterState& state, uint8_t command, const RecordSet& records, int recordSize,
                  bool singleRecordPackets);

// One PLU of a newer register (2000T-F and its kin: 13-digit EAN codes and
// 18-character names by default).
struct NewerPlu {
  std::string ean;          // decimal digits, right-aligned into the packed bytes
  std::string name;         // register characters
  uint32_t flags = 0;       // the 3-byte flag area, low byte first
  uint16_t link = 0;
  int32_t price = 0;        // scaled by the price decimals
};

// Its record as the register sends it: EAN, name, flags, link, price, then
// zeros up to the record size (eanLength 13, nameLength 18: 38 bytes).
Bytes NewerPluRecord(const NewerPlu& plu, int eanLength = 13, int nameLength = 18);

// Flag area of a 2000T-F PLU: department 1..8, VAT level digit as stored
// (the level count stands for level 0), and the N_F2 bits left at their
// defaults.
uint32_t NewerPluFlags(int department, int storedVatLevel);

// Fills the register with `count` PLUs named "PLU <n>", priced 100 x n in
// the register's units, and serves them (command 0x1D with single-record
// packets).
void StockNewerPlus(RegisterState& state, int count);

}  // namespace sim
