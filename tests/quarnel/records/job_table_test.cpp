// The job table's name and how it is opened.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dbf/close4.h"
#include "dbf/field4.h"
#include "dbf/mem4.h"
#include "dbf/record4.h"
#include "frame/table_context.h"
#include "quarnel/job_state.h"
#include "quarnel/records/job_layouts.h"
#include "quarnel/records/job_table_open.h"
#include "quarnel/records/record_mapping.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"
#include "tests/support/files.h"
#include "tests/support/job_tables.h"
#include "tests/support/temp_dir.h"

namespace {

class JobTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetJobState();
    testsupport::OpenJobTables(false);
    DeviceVersion = 20;
  }
  void TearDown() override {
    testsupport::CloseJobTables();
    ResetJobState();
  }
  testsupport::TempDir temp_{"quarnel-layouts"};
  std::filesystem::path dir_{temp_.Path()};
  // Members start in declaration order, so the temp directory exists before CurrentDir enters it,
  // and they are destroyed in reverse order; tables opened by bare name therefore land in dir_.
  testsupport::CurrentDir here_{temp_.Path()};
};

TEST_F(JobTable, NamesByLetterInItsOwnCase) {
  // Letters from '@' to 'Z' get JOB_ and lower-case letters get REP_, each keeping its case. A set
  // TableArgument replaces the name entirely.
  EXPECT_EQ(JobTableName('U'), "JOB_U");
  EXPECT_EQ(JobTableName('@'), "JOB_@");
  EXPECT_EQ(JobTableName('b'), "REP_b");
  static const char path[] = "/data/pokl/PLU";
  TableArgument = path;
  EXPECT_EQ(JobTableName('b'), "/data/pokl/PLU");
}

TEST_F(JobTable, ReadCreatesTheTableWithTheLayout) {
  db4table* table = OpenJobTable(&TableContext, 'b', '0', 2, 0);
  ASSERT_NE(table, nullptr);
  // The file on disk is expected as REP_B.DBF, even though JobTableName gives REP_b.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "REP_B.DBF"));
  ASSERT_EQ(tbl4field_count(table), 3);
  // Field numbers start at 1, so field 3 is the last of the three.
  db4field* amount = tbl4field_at(table, 3);
  EXPECT_STREQ(fld4name(amount), "N_AMT");
  EXPECT_EQ(fld4width(amount), 11);
  EXPECT_EQ(fld4decimals(amount), 2);
  EXPECT_EQ(tbl4record_count(table), 0);
}

TEST_F(JobTable, WriteOpensTheTableWithItsOwnColumns) {
  // N_QTY 12.3 and the NOTE column differ from the adjusted layout, which has N_QTY 9.3 for flags
  // 3.
  const db4field_info own[] = {{"N_PLU", 'N', 13, 0}, {"N_QTY", 'N', 12, 3}, {"NOTE", 'C', 5, 0},
                               {nullptr, 0, 0, 0}};
  ASSERT_NE(tbl4create(&TableContext, "JOB_X", own, nullptr), nullptr);
  // Closing first makes OpenJobTable find the existing file instead of an open handle.
  db4close_all(&TableContext);
  db4table* table = OpenJobTable(&TableContext, 'X', '1', 2, 3);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(tbl4field_count(table), 3);
  // The layout in force is the adjusted one all the same.
  EXPECT_EQ(CurrentLayout[1].length, 9);
  EXPECT_EQ(CurrentLayout[1].decimals, 3);
}

TEST_F(JobTable, NoLayoutTouchesNoFile) {
  EXPECT_EQ(OpenJobTable(&TableContext, 'p', '0', 2, 0), nullptr);
  EXPECT_EQ(OpenJobTable(&TableContext, '[', '0', 2, 0), nullptr);
  // A letter with no layout must create no file and leave no error code.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
  EXPECT_EQ(TableContext.error_code, 0);
}

TEST_F(JobTable, OpeningStartsAFreshRecord) {
  // A nonzero count stands for a half-built record that opening must discard.
  PendingFieldCount = 4;
  ASSERT_NE(OpenJobTable(&TableContext, 'V', '0', 2, 0), nullptr);
  EXPECT_EQ(PendingFieldCount, 0);
}

TEST_F(JobTable, TextFileWriteReadsTheTextFile) {
  // The file has a tab-separated header line and then one data row, each ending in CRLF.
  testsupport::WriteFile(dir_ / "JOB_V.TXT", "N_PLU\tN_LNK\r\n12\t3\r\n");
  Setting("TEXTFILE").value = 1;
  db4table* table = OpenJobTable(&TableContext, 'V', '1', 2, 0);
  ASSERT_NE(table, nullptr);
  // Write mode with TEXTFILE loads the text into JOB_V.TMP. tbl4first returning 0 means positioned
  // on the one record.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "JOB_V.TMP"));
  ASSERT_EQ(tbl4record_count(table), 1);
  ASSERT_EQ(tbl4first(table), 0);
  EXPECT_EQ(fld4get_long(tbl4field_by_name(table, "N_PLU")), 12);
  EXPECT_EQ(fld4get_long(tbl4field_by_name(table, "N_LNK")), 3);
}

TEST_F(JobTable, TextFileOfTheTableArgument) {
  std::filesystem::create_directory(dir_ / "data");
  // A relative TableArgument names the text file with .TXT added, and the table takes only the
  // columns in the file's header.
  testsupport::WriteFile(dir_ / "data" / "PLU.TXT", "N_LNK\r\n7\r\n");
  Setting("TEXTFILE").value = 1;
  static const char path[] = "data/PLU";
  TableArgument = path;
  db4table* table = OpenJobTable(&TableContext, 'V', '1', 2, 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(tbl4field_count(table), 1);
  ASSERT_EQ(tbl4first(table), 0);
  EXPECT_EQ(fld4get_long(tbl4field_by_name(table, "N_LNK")), 7);
}

TEST_F(JobTable, TextFileLeavesReadsToTheTable) {
  Setting("TEXTFILE").value = 1;
  ASSERT_NE(OpenJobTable(&TableContext, 'V', '0', 2, 0), nullptr);
  // In read mode, TEXTFILE is ignored and the DBF table is created as usual.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "JOB_V.DBF"));
}

}  // namespace
