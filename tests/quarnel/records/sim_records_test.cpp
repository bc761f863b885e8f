// The simulated register's records against the program's layouts: both
// are typed from the same column lists, so a record of the simulator must
// fill exactly one table record and come back as the same text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/close4.h"
#include "dbf/field4.h"
#include "dbf/mem4.h"
#include "dbf/record4.h"
#include "frame/table_context.h"
#include "quarnel/job_state.h"
#include "quarnel/link_state.h"
#include "quarnel/records/job_layouts.h"
#include "quarnel/records/job_table_open.h"
#include "quarnel/records/record_mapping.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"
#include "tests/sim/quarnel_sim_records.h"
#include "tests/support/job_tables.h"
#include "tests/support/temp_dir.h"

namespace {

class SimRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetJobState();
    testsupport::NoErrorFile(Settings);
    Setting("CODEPAGE").value = 0;
    testsupport::OpenJobTables(false);
    TaxRates[0] = 20;
    TaxRates[1] = 10;
    TaxRates[4] = -1;
  }
  void TearDown() override {
    testsupport::CloseJobTables();
    ResetJobState();
  }

  // The letter's read table on a register of `version`, its layout in force.
  db4table* ReadTable(char letter, int version) {
    DeviceVersion = version;
    db4close_all(&TableContext);
    path_ = temp_.File("SIM");
    TableArgument = path_.c_str();
    return OpenJobTable(&TableContext, letter, '0', 2, 2);
  }

  testsupport::TempDir temp_{"quarnel-sim-records"};
  std::string path_;
};

TEST_F(SimRecords, LengthsOfTheRecordTexts) {
  struct Case {
    char letter;
    int version;
    int fields;
    int length;
  };
  const Case cases[] = {
      {'@', 20, 65, 130}, {'U', 20, 9, 62},    {'C', 20, 2, 39},   {'G', 20, 9, 289},
      {'K', 20, 4, 11},   {'L', 11, 15, 70},   {'L', 12, 15, 50},  {'T', 19, 6, 44},
      {'T', 20, 7, 46},   {'W', 24, 7, 71},    {'W', 25, 4, 32},   {'X', 20, 2, 22},
      {'Z', 20, 2, 244},  {'c', 19, 3, 29},    {'c', 20, 3, 31},   {'e', 20, 80, 671},
      {'f', 20, 71, 581}, {'i', 20, 102, 882}, {'j', 20, 92, 788}, {'k', 20, 48, 384},
      {'g', 20, 15, 114}, {'m', 20, 8, 80},    {'n', 20, 1, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim::RecordFieldWidths(c.letter, c.version).size(), static_cast<size_t>(c.fields))
        << c.letter << " v" << c.version;
    EXPECT_EQ(sim::RecordLength(c.letter, c.version), c.length) << c.letter << " v" << c.version;
  }
  EXPECT_TRUE(sim::RecordFieldWidths('p', 20).empty());
  EXPECT_TRUE(sim::RecordFieldWidths('[', 20).empty());
}

TEST_F(SimRecords, StockAndIdentificationTexts) {
  EXPECT_EQ(sim::StockRecord('S', 3, 20), "01" "000302" "332d332020202020");
  EXPECT_EQ(sim::StockRecord('S', 3, 20).size(), 24u);
  EXPECT_EQ(sim::VatRecord(2, 10.5), "21105000000");
  EXPECT_EQ(sim::VersionRecord(25).substr(10, 2), "25");
  EXPECT_EQ(sim::DecimalsRecord(3).substr(24, 2), "03");
  const std::string department = sim::DepartmentRecord(7, 3);
  EXPECT_EQ(department.size(), 46u);
  EXPECT_EQ(department.substr(42, 2), "01");
  EXPECT_EQ(sim::DepartmentRecord(7, 2).substr(42, 2), "00");
  EXPECT_EQ(sim::DepartmentRecord(7, 3, 19).size(), 44u);
}

TEST_F(SimRecords, LongRecordsGoInFramesOfWholeFields) {
  const std::string report = sim::StockRecord('e', 1, 20);
  const std::vector<std::string> frames = sim::RecordFrames(report, 'e', 20, 0);
  // As many whole fields as 249 characters hold: part 1 and 19 fields of
  // part 2; the rest of part 2, part 3 and 4 fields of part 4; the rest.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].size(), 245u);
  EXPECT_EQ(frames[1].size(), 246u);
  EXPECT_EQ(frames[2].size(), 180u);
  EXPECT_EQ(frames[0] + frames[1] + frames[2], report);
  // A scenario cuts after every two fields.
  const std::vector<std::string> items = sim::RecordFrames(sim::StockRecord('U', 1, 20), 'U', 20, 2);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].size(), 14u);
  EXPECT_EQ(items[4].size(), 4u);
  // A text the letter does not know goes whole, cut only at a frame's end.
  EXPECT_EQ(sim::RecordFrames("PLU 1", 'P', 20, 0), std::vector<std::string>{"PLU 1"});
  EXPECT_EQ(sim::RecordFrames(std::string(300, '1'), 'p', 20, 0).size(), 2u);
}

TEST_F(SimRecords, EveryLetterFillsOneRecordAndComesBackUnchanged) {
  for (int version : {11, 19, 20, 25}) {
    for (char letter = '@'; letter <= 'o'; ++letter) {
      if (sim::RecordFieldWidths(letter, version).empty()) continue;
      db4table* table = ReadTable(letter, version);
      ASSERT_NE(table, nullptr) << letter;
      // Job 'C' sends short texts up to number 160: record 2 is number 201.
      const std::string record = sim::StockRecord(letter, 2, version);
      for (const std::string& frame : sim::RecordFrames(record, letter, version, 0)) {
        ASSERT_LE(frame.size(), sim::FramePayloadLimit);
        EXPECT_EQ(StoreDeviceRecord(table, frame.c_str(), letter, 2, 2), 0) << letter;
      }
      EXPECT_EQ(LinkState.Errors, 0) << letter << " v" << version;
      ASSERT_EQ(tbl4record_count(table), 1) << letter << " v" << version;
      // Reports and the sold quantities are only read.
      if (letter >= 'a') continue;
      ASSERT_EQ(tbl4read_record(table, 1), 0);
      std::string built;
      ASSERT_EQ(BuildDeviceRecord(table, built, letter, 2, 2), 1) << letter;
      EXPECT_EQ(built, record) << letter << " v" << version;
    }
  }
}

}  // namespace
