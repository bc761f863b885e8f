// Read jobs: register records into tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/dovremik_e2e/e2e_fixture.h"
#include "tests/support/skips.h"
#include "tests/support/table_dump.h"
#include "tests/sim/dovremik_sim_records.h"

namespace e2e {
namespace {

// Base SetUp runs first. The decimals record is then put into the simulator before WriteIni.
class ReadJob : public DovremikRun {
 protected:
  void SetUp() override {
    DovremikRun::SetUp();
    // Price decimals 2 for the 2000 models.
    sim.state.decimals = sim::DecimalsRecord(2, 3, 0x20, 1);
    WriteIni();
  }

  // Serves PLU records 1, 2 and 4, each 38 bytes, for command 0x1D. Record 3 is left out, so it is
  // an empty record.
  void StockPlus() {
    sim::RecordSet plus;
    // Č and á in the register's set A.
    plus[1] = sim::NewerPluRecord({"8580000000017", "\x80" "aj", sim::NewerPluFlags(3, 1), 0, 1234});
    plus[2] = sim::NewerPluRecord({"12", "Mlieko", sim::NewerPluFlags(1, 4), 7, 59});
    plus[4] = sim::NewerPluRecord({"4000000000004", "K\x7Bva", sim::NewerPluFlags(8, 2), 0, 16777217});
    sim::ServeRecords(sim.state, 0x1D, plus, 38, true);
  }
};

// Range 1 to 100 becomes command 0x9D with p1 0 and p2 100; with range 2 to 4, p1 is 1 and p2 is
// 3. The data agree with p1 being the start minus 1 and p2 the number of records. Record 3 is
// missing from the table because empty records are skipped. Prices are scaled by the two price
// decimals: 1234 becomes 12.34, and 16777217 becomes 167772.17.
TEST_F(ReadJob, PluRecordsBecomeTableRecords) {
  StockPlus();
  RunResult r = Run({"01", "P0", "1", "100"});
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(ErrorFile(), "");
  std::vector<sim::Command> commands = sim.Commands();
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[3].code, 0x9D);
  EXPECT_EQ(commands[3].p1, 0);
  EXPECT_EQ(commands[3].p2, 100);

  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  std::vector<std::string> expected = {
      "PLU N 5.0|EAN_KOD N 13.0|NAZOV C 18.0|C_TS N 2.0|PER_DPH N 5.2|STATUS N 6.0|N_F2 N 3.0|"
      "N_LNK N 5.0|PC_S_DPH N 11.2",
      Utf8(u8"PLU=1|EAN_KOD=8580000000017|NAZOV=Čaj|C_TS=3|PER_DPH=20.0|STATUS=130000|N_F2=101|"
           u8"N_LNK=0|PC_S_DPH=12.34"),
      "PLU=2|EAN_KOD=12|NAZOV=Mlieko|C_TS=1|PER_DPH=-1.0|STATUS=10000|N_F2=101|N_LNK=7|PC_S_DPH=0.59",
      Utf8(u8"PLU=4|EAN_KOD=4000000000004|NAZOV=Káva|C_TS=8|PER_DPH=10.0|STATUS=280000|N_F2=101|"
           u8"N_LNK=0|PC_S_DPH=167772.17"),
  };
  EXPECT_EQ(table, expected);
}

// With empty records kept, range 1 to 6 gives a header and six records, and PLU 3 appears as the
// fourth line. No file is created from the switch's text.
TEST_F(ReadJob, SkipZeroOffKeepsEmptyRecordsAndIsNoTableName) {
  StockPlus();
  RunResult r = Run({"01", "P0", "1", "6", "/SKIPZERO=0"});
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_FALSE(dir.Exists("/SKIPZERO=0.DBF"));
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table[3].substr(0, 6), "PLU=3|");
}

// The request starts at index 1 and asks for 3 records, and the table holds only PLUs 2 and 4.
TEST_F(ReadJob, RangeAsksOnlyForItsRecords) {
  StockPlus();
  RunResult r = Run({"01", "P0", "2", "4"});
  EXPECT_TRUE(Has(r.out, "OK.")) << r.err;
  std::vector<sim::Command> commands = sim.Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back().p1, 1);
  EXPECT_EQ(commands.back().p2, 3);
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[1].substr(0, 6), "PLU=2|");
  EXPECT_EQ(table[2].substr(0, 6), "PLU=4|");
}

// The identification read produces a one-record table with the simulator's identity values.
TEST_F(ReadJob, RegisterParametersAreTheIdentificationRecord) {
  RunResult r = Run({"01", "I0"});
  EXPECT_TRUE(Has(r.out, "OK."));
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_I.DBF"));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_TRUE(Has(table[1], "|C_NAME=roze2000|C_PRN=T|"));
  EXPECT_TRUE(Has(table[1], "|N_PLU=2400|"));
  EXPECT_TRUE(Has(table[1], "|N_MODEL=75"));
}

// One corrupted packet leads to a type 3 packet whose data is {1}, and the read still completes
// with PLUs 1 and 2.
TEST_F(ReadJob, CorruptedDataPacketIsAskedForAgain) {
  StockPlus();
  sim.faults.badSums = 1;
  RunResult r = Run({"01", "P0", "1", "2"});
  EXPECT_TRUE(Has(r.out, "OK."));
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[2].substr(0, 6), "PLU=2|");
  bool nak = false;
  for (const sim::LoggedPacket& p : sim.LogOfType(3)) nak = nak || p.data == sim::Bytes{1};
  EXPECT_TRUE(nak);
}

// With every sum failing, the run reports E203 and writes no table.
TEST_F(ReadJob, SumsThatKeepFailingEndTheRead) {
  StockPlus();
  sim.faults.badSums = 1000;
  RunResult r = Run({"01", "P0", "1", "2"});
  EXPECT_TRUE(Has(r.out, Utf8(u8"*E203, Chyba kontrolného súčtu CRC. ")));
  EXPECT_FALSE(dir.Exists("JOB_P.DBF"));
}

// A 35-byte block is not a whole number of 38-byte records, so the run reports E213 and leaves the
// existing file exactly as it was.
TEST_F(ReadJob, BlockThatIsNoWholeNumberOfRecordsLeavesNoTable) {
  // Block number and 33 bytes where records have 38.
  sim.state.readReplies[0x9D] = {sim::Bytes(35, 1)};
  dir.Write("JOB_P.DBF", "old table");
  RunResult r = Run({"01", "P0", "1", "1"});
  EXPECT_TRUE(Has(r.out, Utf8(u8"*E213, Nesúhlasí počet položiek v bloku. ")));
  EXPECT_EQ(dir.Read("JOB_P.DBF"), "old table");
}

// Names in both register character sets and in both PC code pages.
struct CharSetCase {
  // The test's name, printed by PrintTo and used as the instance name.
  const char* name;
  bool setB;           // an older 2500T, whose register uses the second set
  // The value written to the ini file's CODEPAGE entry.
  const char* codePage;
  // The encoding DumpTable uses to read the name field.
  const char* encoding;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const CharSetCase& c, std::ostream* os) { *os << c.name; }

class ReadNames : public ReadJob, public ::testing::WithParamInterface<CharSetCase> {};

TEST_P(ReadNames, ComeOutInThePcCodePage) {
  const CharSetCase& c = GetParam();
  // The same name written in the register's set B bytes for the older model or set A bytes
  // otherwise, with a price of 100.
  sim::NewerPlu plu{"1", c.setB ? "\x8A" "aj K\x87va" : "\x80" "aj K\x7Bva", 0, 0, 100};
  sim::Bytes record = sim::NewerPluRecord(plu);
  if (c.setB) {
    sim.state.identity.name = "roze2500";
    sim.state.identity.letters = "T";
    sim.state.identity.newer = false;
    sim.state.identity.plus = 9000;
    sim.state.identity.model = 0;
    sim.state.identity.journal = false;
    // No link number: EAN, name, 5 flag bytes, price.
    record = sim::Bytes(38, 0);
    sim::Bytes front = sim::NewerPluRecord(plu);
    // The first 25 bytes are taken from the newer record, and the rest of the 38 stays zero.
    std::copy(front.begin(), front.begin() + 25, record.begin());
  }
  sim::ServeRecords(sim.state, 0x1D, {{1, record}}, 38, true);
  // The ini names the code page of the PC side, and each case decodes the table with the matching
  // encoding.
  WriteIni("01=15", std::string("CODEPAGE=") + c.codePage + "\n");
  RunResult r = Run({"01", "P0", "1", "1"});
  EXPECT_TRUE(Has(r.out, "OK."));
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"), c.encoding);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_TRUE(Has(table[1], Utf8(u8"|NAZOV=Čaj Káva|")));
}

// All four cases must give the same UTF-8 name.
INSTANTIATE_TEST_SUITE_P(Cases, ReadNames,
                         ::testing::Values(CharSetCase{"SetA852", false, "852", "cp852"},
                                           CharSetCase{"SetB852", true, "852", "cp852"},
                                           CharSetCase{"SetA1250", false, "1250", "cp1250"},
                                           CharSetCase{"SetB1250", true, "-1250", "cp1250"}),
                         [](const ::testing::TestParamInfo<CharSetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
