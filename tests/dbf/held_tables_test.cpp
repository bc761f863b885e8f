// Table files held against other processes: create_hold and open_hold.
#include "tests/dbf/plu_table.h"
#include "tests/support/other_copy.h"

#include <string>

// Reuses MakeTable from DbfRecords. Each test starts from PLU.DBF written without holds and checks
// the bytes left on disk.
class DbfHolds : public DbfRecords {
 protected:
  // PLU.DBF with two records, made and closed without holds.
  std::vector<uint8_t> MakeClosedTable() {
    // The table is closed before the test sets any hold mode, and its bytes are the reference for
    // checking that a failed call left the file untouched.
    EXPECT_EQ(tbl4close(MakeTable(2)), 0);
    return ReadBytes(Path("PLU.DBF"));
  }
};

TEST_F(DbfHolds, CreatedTableIsHeldAloneUntilItCloses) {
  // With an exclusive create hold, any other hold fails while the table is open, even a shared
  // one. An exclusive hold succeeds once the table is closed.
  context.create_hold = hold4exclusive;
  db4table* table = MakeTable(2);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(testsupport::FileHold(Path("PLU.DBF"), false).held());
  ASSERT_EQ(tbl4close(table), 0);
  EXPECT_TRUE(testsupport::FileHold(Path("PLU.DBF"), true).held());
}

// Held by another filler or another sender: not emptied, not written.
TEST_F(DbfHolds, CreateLeavesAHeldFileAsItIs) {
  const std::vector<uint8_t> before = MakeClosedTable();
  context.keep_existing_files = 0;
  context.create_hold = hold4exclusive;
  // The same refusal is checked against an exclusive and a shared hold. Reports and the error code
  // are reset because each pass leaves -20 behind.
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    Reports().clear();
    context.error_code = 0;
    testsupport::FileHold other(Path("PLU.DBF"), exclusive);
    ASSERT_TRUE(other.held());
    // The create fails before emptying the file, although keep_existing_files is 0. One report
    // names the file, no table is registered, and the bytes are those from before.
    EXPECT_EQ(tbl4create(&context, Path("plu").c_str(), plu_fields, nullptr), nullptr);
    EXPECT_EQ(context.error_code, -20);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0], (LoggedReport{false, -20, {"File Name:", Path("PLU.DBF")}}));
    EXPECT_EQ(context.open_tables.count, 0);
    EXPECT_EQ(ReadBytes(Path("PLU.DBF")), before);
  }

  testsupport::FileHold other(Path("PLU.DBF"), true);
  context.error_code = 0;
  // With reports of create failures turned off, the code is 60 instead of -20.
  context.report_create_failure = 0;
  EXPECT_EQ(tbl4create(&context, Path("plu").c_str(), plu_fields, nullptr), nullptr);
  EXPECT_EQ(context.error_code, 60);
  EXPECT_EQ(ReadBytes(Path("PLU.DBF")), before);
}

// A held file is the table: the open fails on it rather than take a file
// whose name differs in case.
TEST_F(DbfHolds, OpenOfATableBeingFilledFails) {
  const std::vector<uint8_t> before = MakeClosedTable();
  std::filesystem::copy_file(Path("PLU.DBF"), Path("plu.dbf"));
  context.open_hold = hold4shared;
  // The test's exclusive hold on the upper-case name blocks the shared hold the open asks for.
  testsupport::FileHold filler(Path("PLU.DBF"), true);
  ASSERT_TRUE(filler.held());

  EXPECT_EQ(tbl4open(&context, Path("plu").c_str()), nullptr);
  EXPECT_EQ(context.error_code, -60);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0], (LoggedReport{false, -60, {"File Name:", Path("PLU.DBF")}}));

  context.error_code = 0;
  // With reports of open failures turned off, the code is 70 and no second report is added.
  context.report_open_failure = 0;
  EXPECT_EQ(tbl4open(&context, Path("plu").c_str()), nullptr);
  EXPECT_EQ(context.error_code, 70);
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(context.open_tables.count, 0);
  EXPECT_EQ(ReadBytes(Path("PLU.DBF")), before);
}

TEST_F(DbfHolds, SendersShareATableAndKeepFillersOut) {
  const std::vector<uint8_t> before = MakeClosedTable();
  context.open_hold = hold4shared;
  context.create_hold = hold4exclusive;
  // The test's shared hold and the holds of both opens in this process sit together, while an
  // exclusive hold is refused until both tables close. Opening and closing without writes leaves
  // the bytes as they were.
  testsupport::FileHold sender(Path("PLU.DBF"), false);
  ASSERT_TRUE(sender.held());
  db4table* first = tbl4open(&context, Path("plu").c_str());
  db4table* second = tbl4open(&context, Path("plu").c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(tbl4record_count(second), 2);
  EXPECT_FALSE(testsupport::FileHold(Path("PLU.DBF"), true).held());
  EXPECT_EQ(tbl4close(first), 0);
  EXPECT_EQ(tbl4close(second), 0);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(ReadBytes(Path("PLU.DBF")), before);
}

// The start values take no hold: a held file is opened and made anew as
// ever.
TEST_F(DbfHolds, NoHoldsUnlessAsked) {
  // The context starts with no open or create hold. The test's exclusive hold therefore stops
  // neither the open nor a create that replaces the file with an empty table.
  MakeClosedTable();
  testsupport::FileHold other(Path("PLU.DBF"), true);
  ASSERT_TRUE(other.held());
  db4table* opened = tbl4open(&context, Path("plu").c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(tbl4close(opened), 0);
  context.keep_existing_files = 0;
  db4table* made = tbl4create(&context, Path("plu").c_str(), plu_fields, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(tbl4record_count(made), 0);
  EXPECT_EQ(tbl4close(made), 0);
  EXPECT_TRUE(Reports().empty());
}
