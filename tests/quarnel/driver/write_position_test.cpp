#include <string>

#include "dbf/list4.h"
#include "quarnel/driver/transfer_loops.h"
#include "tests/quarnel/driver/loop_fixture.h"

namespace {

int BuiltRecords = 0;

int CountingBuild(db4table*, std::string& record, char, int, int) {
  ++BuiltRecords;
  record = "0001";
  return 1;
}

// A write of a three-record table whose records would be built by a
// counting mapping; no port is open, so nothing could reach a register.
class WritePosition : public RecordLoops {
 protected:
  void SetUp() override {
    RecordLoops::SetUp();
    JobRecords.buildRecord = CountingBuild;
    BuiltRecords = 0;
    MakeTable("ITEMS", {{"N_PLU", 'N', 4, 0}}, {1, 2, 3});
  }
};

TEST_F(WritePosition, StartBeyondTheTableSendsNothingAndEndsWithTheReadError) {
  int result = 0;
  EXPECT_THROW(WriteRecords(table_, 'U', 5, 0, ACK, result), SilentAbort);
  EXPECT_EQ(BuiltRecords, 0);
  EXPECT_EQ(JobStatus, -70);
  const std::string file = dir_.Read("Q.ERR");
  EXPECT_EQ(file.substr(0, 6), "E-70\r\n");
  EXPECT_NE(file.find("ITEMS"), std::string::npos) << file;
  // The job's tables are closed.
  EXPECT_EQ(ring4first(&TableContext.open_tables), nullptr);
}

TEST_F(WritePosition, EndBelowTheStartSendsNothingAndKeepsTheAnswer) {
  int result = 0;
  EXPECT_EQ(WriteRecords(table_, 'U', 2, 1, ACK, result), ACK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(BuiltRecords, 0);
  EXPECT_FALSE(dir_.Exists("Q.ERR"));
}

}  // namespace
