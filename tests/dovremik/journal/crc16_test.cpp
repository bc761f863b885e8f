/*
 * Pins Crc16Update, started from 0, to fixed results for a digit string, no bytes, one byte, four
 * 0xFF bytes and all 256 byte values. It also checks that passing the running value through
 * consecutive pieces matches a single call.
 */
#include "dovremik/journal/crc16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CrcCase {
  std::string bytes;
  uint16_t crc;
};

TEST(Crc16, KnownValues) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const CrcCase cases[] = {
      {"123456789", 0x31C3},
      {"", 0x0000},
      {"A", 0x58E5},
      {std::string(4, '\xFF'), 0x99CF},
      {all, 0x7E55},
  };
  for (const CrcCase& c : cases)
    EXPECT_EQ(Crc16Update(0, c.bytes.data(), c.bytes.size()), c.crc) << c.bytes.size() << " bytes";
}

TEST(Crc16, ContinuesAcrossPieces) {
  uint16_t crc = Crc16Update(0, "1234", 4);
  crc = Crc16Update(crc, "5", 1);
  crc = Crc16Update(crc, "6789", 4);
  EXPECT_EQ(crc, 0x31C3);
}

}  // namespace
