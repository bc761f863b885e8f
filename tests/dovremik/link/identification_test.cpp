/*
 * Checks what QueryRegisterInfo stores in RegisterInfo and in the model table for registers of
 * both generations, and how ReadDecimals and ReadTaxRates read their replies. Each parameterised
 * case sets the simulated register's identity or replies through sim.Change, then runs
 * identification and, for decimals and tax rates, the read after it. Replies that are too short or
 * too long end with 213 or 204, and the exact bytes sent for identification are pinned.
 */
#include <cstring>
#include <ostream>
#include <string>

#include "tests/dovremik/link/link_fixture.h"

namespace {

constexpr uint32_t Bit(int n) { return uint32_t{1} << n; }

// One identity the simulator reports, with the code, name, mask, journal fill and journal folder
// name expected from it.
struct IdentifyCase {
  const char* what;
  const char* name;
  const char* letters;
  bool newer;
  uint16_t plus;
  uint16_t model;
  uint32_t journalSize;
  uint32_t journalFree;
  uint8_t expectCode;
  const char* expectName;
  uint32_t expectMask;
  uint8_t expectFill;
  const char* expectJournalDir;
};

// With a size of 1000000 and 250000 free, 75 percent is used. Sizes of 4000000000 and 1000000000
// also give 75, although either one times 100 does not fit in 32 bits. A size of 0, or more free
// than size, gives 0, and every older-generation case expects 100. Newer names gain -F, and a name
// ending in 2100 with letters TX gives the folder k2100-TX.P00. An older model whose name and PLU
// count match no row falls back to row 0, code 0x00.
const IdentifyCase IdentifyCases[] = {
    {"newer generation by its model code", "roze2000", "T", true, 2400, 0x4B, 1000000, 250000,
     0x4B, "roze2000T-F", Bit(23), 75, "k2000-T.P00"},
    {"older 2100TX found from row 25 down", "roze2100", "TX", false, 8000, 0, 0, 0, 0x41,
     "roze2100TX", Bit(10), 100, "k2100-TX.P00"},
    {"older 500TE needs its PLU count", "roze500", "TE", false, 5400, 0, 0, 0, 0x15,
     "roze500TE", Bit(6), 100, "k500-TE.P00"},
    {"older 100T", "roze100", "T", false, 1500, 0, 0, 0, 0x1A, "roze100T", Bit(0), 100,
     "k100-T.P00"},
    {"older 2000M with a PLU count of no row falls back to row 0", "roze2000", "M", false, 5000,
     0, 0, 0, 0x00, "roze2000M", Bit(8), 100, "k2000-M.P00"},
    {"older unknown name falls back to row 0", "roze9999", "Q", false, 100, 0, 0, 0, 0x00,
     "roze9999Q", Bit(8), 100, "k9999-Q.P00"},
    {"journal size 0 gives 0", "roze500", "TX", true, 2400, 0x4F, 0, 5000, 0x4F, "roze500TX-F",
     Bit(20), 0, "k500-TX.P00"},
    {"more free than size stays at 0", "roze200", "TE", true, 2400, 0x46, 1000, 5000, 0x46,
     "roze200TE-F", Bit(18), 0, "k200-TE.P00"},
    {"large sizes are computed without overflow", "roze1000", "T", true, 2400, 0x4A, 4000000000u,
     1000000000u, 0x4A, "roze1000T-F", Bit(22), 75, "k1000-T.P00"},
};

class IdentifyTest : public LinkTest, public ::testing::WithParamInterface<IdentifyCase> {};

TEST_P(IdentifyTest, RecognisesTheModel) {
  const IdentifyCase& c = GetParam();
  sim.Change([&](auto& state, auto&) {
    state.identity.name = c.name;
    state.identity.letters = c.letters;
    state.identity.newer = c.newer;
    state.identity.plus = c.plus;
    state.identity.model = c.model;
    state.identity.journalSize = c.journalSize;
    state.identity.journalFree = c.journalFree;
  });
  ASSERT_TRUE(QueryRegisterInfo()) << JobStatus;
  EXPECT_EQ(JobStatus, 0);
  EXPECT_EQ(CurrentModelCode(), c.expectCode);
  EXPECT_STREQ(RegisterInfo.RegisterName, c.expectName);
  EXPECT_EQ(RegisterInfo.ModelMask, c.expectMask);
  EXPECT_EQ(RegisterInfo.JournalFill, c.expectFill);
  EXPECT_STREQ(RegisterInfo.JournalDirName, c.expectJournalDir);
  EXPECT_EQ(RegisterInfo.PluCount, c.plus);
  // Bit 0 of InfoFlags follows the generation; bit 1 is set in every case.
  EXPECT_EQ(RegisterInfo.InfoFlags & 1, c.newer ? 1 : 0);
  EXPECT_EQ(RegisterInfo.InfoFlags & 2, 2);
  EXPECT_EQ(RegisterInfo.TaxLevelCount, 4);
  EXPECT_EQ(RegisterInfo.PriceDecimals, 2);
  EXPECT_EQ(RegisterInfo.QuantityDecimals, 3);
}

INSTANTIATE_TEST_SUITE_P(Models, IdentifyTest, ::testing::ValuesIn(IdentifyCases));

// A model code missing from the table is written into its last, spare row together with the built
// name, and lookup by code then finds that row; the mask stays 0.
TEST_F(LinkTest, UnknownNewerModelCodeTakesTheSpareRow) {
  sim.Change([&](auto& state, auto&) {
    state.identity.model = 0x60;
    state.identity.name = "roze3000";
  });
  ASSERT_TRUE(QueryRegisterInfo());
  EXPECT_EQ(CurrentModelCode(), 0x60);
  const ModelEntry& spare = ModelTable[ModelCount - 1];
  EXPECT_EQ(spare.ModelCode, 0x60);
  EXPECT_STREQ(spare.ModelName, "roze3000T-F");
  EXPECT_EQ(spare.ModelFlags, 1);  // the number does not start with 5
  EXPECT_EQ(RegisterInfo.ModelMask, 0u);
  EXPECT_EQ(FindModelByCode(), &spare);
}

// The ten-character name has no terminating NUL, so the stored name runs on into the letters
// before they are appended again; the folder name keeps only five characters after the prefix.
TEST_F(LinkTest, NameWithoutNulRunsOnIntoTheTypeLetters) {
  sim.Change([&](auto& state, auto&) {
    state.identity.name = "roze2000AB";
    state.identity.letters = "TE";
  });
  ASSERT_TRUE(QueryRegisterInfo());
  EXPECT_STREQ(RegisterInfo.RegisterName, "roze2000ABTETE-F");
  EXPECT_STREQ(RegisterInfo.JournalDirName, "k2000A-TE.P00");
}

// The whole received stream is compared, so any extra or missing byte fails the test.
TEST_F(LinkTest, IdentificationWireBytes) {
  ASSERT_TRUE(QueryRegisterInfo());
  sim::Bytes wire = sim.Received();
  // Ping of register 1, then the identification command for model 0.
  sim::Bytes start = ByteList({0xFE, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00,
                           0xFE, 0x01, 0x06, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
                           0xFE, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00,
                           0xFE, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00,
                           0xFE, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00});
  EXPECT_EQ(wire, start);
}

struct ShortReplyCase {
  const char* what;
  uint8_t command;
  size_t size;
  int expect;
};

// Each reply is size bytes of 0x35. Identification replies of 60 or 83 bytes are too short and
// give 213, while 85 exceeds the bound and gives 204. Decimals replies of 0 or 6 bytes are too
// short, and 1498 exceeds the data room.
const ShortReplyCase ShortReplies[] = {
    {"identification of 60 bytes", 0xFF, 60, 213},
    {"identification of 83 bytes", 0xFF, 83, 213},
    {"identification of 85 bytes exceeds its bound", 0xFF, 85, 204},
    {"decimals of 6 bytes", 0x81, 6, 213},
    {"decimals of 0 bytes", 0x81, 0, 213},
    {"decimals beyond the data room", 0x81, 1498, 204},
};

class ShortReplyTest : public LinkTest, public ::testing::WithParamInterface<ShortReplyCase> {};

TEST_P(ShortReplyTest, EndsWithItsCode) {
  const ShortReplyCase& c = GetParam();
  sim.Change([&](auto& state, auto&) { state.readReplies[c.command] = {sim::Bytes(c.size, 0x35)}; });
  // The command code picks which read runs.
  bool ok = c.command == 0xFF ? QueryRegisterInfo() : ReadDecimals();
  EXPECT_FALSE(ok);
  EXPECT_EQ(JobStatus, c.expect);
}

INSTANTIATE_TEST_SUITE_P(Replies, ShortReplyTest, ::testing::ValuesIn(ShortReplies));

struct DecimalsCase {
  const char* what;
  const char* name;
  bool newer;
  sim::Bytes reply;
  uint8_t price, amount, quantity, logical;
};

// In every case quantity comes from byte 2 and the logical number from byte 6. The newer
// generation takes the amount from byte 0 and the price from byte 3, where 0x30 gives 3 and 0x40
// gives 2.
const DecimalsCase DecimalsCases[] = {
    {"older: price and amount from byte 0", "roze2100", false, {0x06, 0, 0x01, 0xFF, 0, 0, 3},
     2, 2, 1, 3},
    {"newer 2000: price from bits 4-5 of byte 3", "roze2000", true, {0x01, 0, 0x03, 0x30, 0, 0, 9},
     3, 1, 3, 9},
    {"newer 2100: price from bits 5-6 of byte 3", "roze2100", true, {0x01, 0, 0x02, 0x40, 0, 0, 2},
     2, 1, 2, 2},
};

class DecimalsTest : public LinkTest, public ::testing::WithParamInterface<DecimalsCase> {};

TEST_P(DecimalsTest, ReadsTheReply) {
  const DecimalsCase& c = GetParam();
  sim.Change([&](auto& state, auto&) {
    state.identity.name = c.name;
    state.identity.letters = "TX";
    state.identity.newer = c.newer;
    state.identity.plus = 8000;
    state.decimals = c.reply;
  });
  ASSERT_TRUE(QueryRegisterInfo());
  ASSERT_TRUE(ReadDecimals()) << JobStatus;
  EXPECT_EQ(RegisterInfo.PriceDecimals, c.price);
  EXPECT_EQ(RegisterInfo.AmountDecimals, c.amount);
  EXPECT_EQ(RegisterInfo.QuantityDecimals, c.quantity);
  EXPECT_EQ(RegisterInfo.LogicalNumber, c.logical);
}

INSTANTIATE_TEST_SUITE_P(Replies, DecimalsTest, ::testing::ValuesIn(DecimalsCases));

// expect holds levels 0 to 7, and -1 marks a level without a rate.
struct TaxCase {
  const char* what;
  uint16_t levels;
  sim::Bytes reply;
  int status;       // 0: the rates below are read
  double expect[8];
};

sim::Bytes Records(std::vector<uint16_t> rates, int size = 16) { return sim::TaxRecords(rates, size); }

// A rate word is divided by 100, so 2000 gives 20 and 1950 gives 19.5. With four levels, the
// records 2000, 1000 and 500 fill levels 1 to 3 and the fourth record goes unused; ten levels fill
// only 1 to 7. Levels past the count read 0, and with no levels every entry is -1.
const TaxCase TaxCases[] = {
    {"four levels give levels 1..3", 4, Records({2000, 1000, 500, 2500}), 0,
     {-1, 20, 10, 5, 0, 0, 0, 0}},
    {"ten levels fill only 1..7", 10, Records({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}), 0,
     {-1, 1, 2, 3, 4, 5, 6, 7}},
    {"records that end with their rate word are enough", 3, Records({1950, 500, 0}, 12), 0,
     {-1, 19.5, 5, 0, 0, 0, 0, 0}},
    {"no levels: no level has a rate", 0, Records({2000, 1000}), 0, {-1, -1, -1, -1, -1, -1, -1, -1}},
    {"no levels and an empty reply", 0, {}, 0, {-1, -1, -1, -1, -1, -1, -1, -1}},
    {"11 bytes hold no rate word", 2, sim::Bytes(11, 0x11), 213, {}},
    {"the last level's record cut short", 3, sim::Bytes(35, 0x11), 213, {}},
    {"one level of 11 bytes", 1, sim::Bytes(11, 0x11), 213, {}},
    {"an empty reply", 3, {}, 213, {}},
};

// Shows the case's description in gtest's parameter output instead of a byte dump.
void PrintTo(const TaxCase& c, std::ostream* os) { *os << c.what; }

class TaxRatesTest : public LinkTest, public ::testing::WithParamInterface<TaxCase> {};

TEST_P(TaxRatesTest, FillsTheLevelsOrEndsWith213) {
  const TaxCase& c = GetParam();
  sim.Change([&](auto& state, auto&) {
    state.identity.taxLevels = c.levels;
    state.readReplies[0x85] = {c.reply};
  });
  ASSERT_TRUE(QueryRegisterInfo());
  TaxRates[0] = 5;  // the read sets level 0 to "no rate" again
  EXPECT_EQ(ReadTaxRates(), c.status == 0);
  EXPECT_EQ(JobStatus, c.status);
  if (c.status != 0) return;
  // For cases that end with an error, the rates are not checked.
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(TaxRates[i], c.expect[i]) << "level " << i;
}

INSTANTIATE_TEST_SUITE_P(Replies, TaxRatesTest, ::testing::ValuesIn(TaxCases));

}  // namespace
