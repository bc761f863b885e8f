// Read jobs: register records into tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dovremik_e2e/e2e_fixture.h"
#include "tests/dovremik_e2e/table_dump.h"
#include "tests/sim/dovremik_sim_records.h"

namespace e2e {
namespace {

class ReadJob : public DovremikRun {
 protected:
  void SetUp() override {
    DovremikRun::SetUp();
    // Price decimals 2 for the 2000 models.
    sim.state.decimals = sim::DecimalsRecord(2, 3, 0x20, 1);
    WriteIni();
  }

  void StockPlus() {
    sim::RecordSet plus;
    // Č and á in the register's set A.
    plus[1] = sim::NewerPluRecord({"8580000000017", "\x80" "aj", sim::NewerPluFlags(3, 1), 0, 1234});
    plus[2] = sim::NewerPluRecord({"12", "Mlieko", sim::NewerPluFlags(1, 4), 7, 59});
    plus[4] = sim::NewerPluRecord({"4000000000004", "K\x7Bva", sim::NewerPluFlags(8, 2), 0, 16777217});
    sim::ServeRecords(sim.state, 0x1D, plus, 38, true);
  }
};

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

TEST_F(ReadJob, SkipZeroOffKeepsEmptyRecordsAndIsNoTableName) {
  StockPlus();
  RunResult r = Run({"01", "P0", "1", "6", "/SKIPZERO=0"});
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_FALSE(dir.Exists("/SKIPZERO=0.DBF"));
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table[3].substr(0, 6), "PLU=3|");
}

TEST_F(ReadJob, RangeAsksOnlyForItsRecords) {
  StockPlus();
  RunResult r = Run({"01", "P0", "2", "4"});
  EXPECT_TRUE(Has(r.out, "OK."));
  std::vector<sim::Command> commands = sim.Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back().p1, 1);
  EXPECT_EQ(commands.back().p2, 3);
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[1].substr(0, 6), "PLU=2|");
  EXPECT_EQ(table[2].substr(0, 6), "PLU=4|");
}

}  // namespace
}  // namespace e2e
