// Tables on a disk that fails: made through the context's file calls.
#include "tests/dbf/plu_table.h"
#include "tests/support/failing_io.h"

#include <algorithm>
#include <filesystem>

// Runs the record-table fixture with the context's file calls going through a member copy of the
// POSIX set, so a test can swap one call for a failing one.
class DbfFaults : public DbfRecords {
 protected:
  void SetUp() override {
    DbfRecords::SetUp();
    // The table set lives in the fixture, so the pointer stays valid until the fixture is torn
    // down.
    context.io = &io;
  }
  db4io io = io4posix;
};

TEST_F(DbfFaults, CloseOnAFullDiskKeepsTheOldHeader) {
  db4table* table = MakeTable(2);
  ASSERT_NE(table, nullptr);
  const auto before = ReadBytes(Path("PLU.DBF"));
  // The file holds 129 bytes before the records, then two records of 28 bytes each, then one
  // closing byte.
  ASSERT_EQ(before.size(), 129u + 2 * 28 + 1);

  io.pwrite = testsupport::DiskFull;
  // Closing rewrites the header, and every write fails here. The close still reports -120 with the
  // file name and takes the table off the open list.
  EXPECT_EQ(tbl4close(table), -120);
  EXPECT_EQ(context.error_code, -120);
  EXPECT_EQ(context.open_tables.count, 0);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0], (LoggedReport{false, -120, {Path("PLU.DBF")}}));
  EXPECT_EQ(ReadBytes(Path("PLU.DBF")), before);
  EXPECT_EQ(before[4], 0);  // still the count of the create
}

TEST_F(DbfFaults, CreateOnAFullDiskGivesNoTable) {
  io.pwrite = testsupport::DiskFull;
  EXPECT_EQ(tbl4create(&context, Path("plu").c_str(), plu_fields, nullptr), nullptr);
  EXPECT_EQ(context.error_code, -120);
  EXPECT_EQ(context.open_tables.count, 0);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0], (LoggedReport{false, -120, {Path("PLU.DBF")}}));
  // The file is created before the first write fails, so it stays on disk but is empty.
  EXPECT_EQ(std::filesystem::file_size(Path("PLU.DBF")), 0u);
}

TEST_F(DbfFaults, ShortWritesMakeTheSameFile) {
  ASSERT_EQ(tbl4close(MakeTable(2)), 0);
  auto whole = ReadBytes(Path("PLU.DBF"));
  std::filesystem::remove(Path("PLU.DBF"));
  // Each write now transfers only part of its bytes. The two files can match only if the library
  // carries on writing until everything is written.
  io.pwrite = testsupport::Trickle;
  ASSERT_EQ(tbl4close(MakeTable(2)), 0);
  auto parts = ReadBytes(Path("PLU.DBF"));
  EXPECT_TRUE(Reports().empty());

  // The two may straddle midnight: the date bytes are left out.
  ASSERT_EQ(whole.size(), 129u + 2 * 28 + 1);
  ASSERT_EQ(parts.size(), whole.size());
  std::fill_n(whole.begin() + 1, 3, 0);
  std::fill_n(parts.begin() + 1, 3, 0);
  EXPECT_EQ(parts, whole);
}

TEST_F(DbfFaults, TableThatRefusesWritingDoesNotOpen) {
  ASSERT_EQ(tbl4close(MakeTable(1)), 0);
  // The refusing open call checks this name, so the name is set before the call is swapped in.
  testsupport::RefusedName() = Path("PLU.DBF");
  io.open = testsupport::RefuseWriting;

  EXPECT_EQ(tbl4open(&context, Path("plu").c_str()), nullptr);
  EXPECT_EQ(context.error_code, -60);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0], (LoggedReport{false, -60, {"File Name:", Path("PLU.DBF")}}));

  // With the error cleared and open failures no longer reported, the second try still fails. It
  // adds no report and leaves 70 as the code.
  context.error_code = 0;
  context.report_open_failure = 0;
  EXPECT_EQ(tbl4open(&context, Path("plu").c_str()), nullptr);
  EXPECT_EQ(context.error_code, 70);
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(context.open_tables.count, 0);
}
