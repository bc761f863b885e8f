/*
 * Checks how WriteRecords treats a start and end record outside a three-record ITEMS table. The
 * fixture replaces the mapping's buildRecord with a counting hook, points ERRFILE at Q.ERR in a
 * temporary directory and writes records with N_PLU 1 to 3. TearDown restores the mapping, the
 * default error file name and CODEPAGE 895. A start past the last record must throw SilentAbort,
 * record status -70 in the error file and close the job's tables. An end below the start must
 * build nothing and hand back the answer it was given.
 */
#include <gtest/gtest.h>

#include <string>

#include "dbf/context4.h"
#include "dbf/field4.h"
#include "dbf/list4.h"
#include "dbf/mem4.h"
#include "dbf/record4.h"
#include "dbf/table4.h"
#include "frame/job_host.h"
#include "frame/program_profile.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "quarnel/link_state.h"
#include "quarnel/program.h"
#include "quarnel/record_hooks.h"
#include "quarnel/settings_table.h"
#include "quarnel/transfer_loops.h"
#include "tests/support/temp_dir.h"

namespace {

int BuiltRecords = 0;

// Counts the records the write builds; any nonzero count means the write got as far as building a
// record.
int CountingBuild(db4table*, std::string& record, char, int, int) {
  ++BuiltRecords;
  record = "0001";
  return 1;
}

// A write of a three-record table whose records would be built by a
// counting mapping; no port is open, so nothing could reach a register.
class WritePosition : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRunningProgram(&QuarnelProfile);
    // errFile_ owns the text that ERRFILE points at, so it has to live as long as the fixture.
    errFile_ = dir_.File("Q.ERR");
    Setting("ERRFILE").text = errFile_.data();
    Setting("CODEPAGE").value = 0;
    saved_ = JobRecords;
    JobRecords.buildRecord = CountingBuild;
    BuiltRecords = 0;
    LinkState.Errors = 0;
    JobStatus = 0;
    CurrentRecordNumber = 0;
    db4init(&TableContext);
    TableContext.keep_existing_files = 0;
    const db4field_info fields[] = {{"N_PLU", 'N', 4, 0}, {nullptr, 0, 0, 0}};
    table_ = tbl4create(&TableContext, dir_.File("ITEMS").c_str(), fields, nullptr);
    ASSERT_NE(table_, nullptr);
    for (int i = 1; i <= 3; ++i) {
      ASSERT_EQ(tbl4new_record(table_, 0), 0);
      tbl4blank_record(table_);
      fld4put_long(tbl4field_by_name(table_, "N_PLU"), i);
      ASSERT_EQ(tbl4write_new_record(table_), 0);
    }
  }
  void TearDown() override {
    db4close_all(&TableContext);
    pool4free_all();
    JobRecords = saved_;
    static char defaultName[] = "QUARNEL.ERR";
    Setting("ERRFILE").text = defaultName;
    Setting("CODEPAGE").value = 895;
    JobStatus = 0;
    CurrentRecordNumber = 0;
    SetRunningProgram(nullptr);
  }

  testsupport::TempDir dir_{"quarnel-write"};
  std::string errFile_;
  RecordMapping saved_{};
  db4table* table_ = nullptr;
};

TEST_F(WritePosition, StartBeyondTheTableSendsNothingAndEndsWithTheReadError) {
  int result = 0;
  // Start 5 lies beyond the three records, so the read of the first record fails before anything
  // is built.
  EXPECT_THROW(WriteRecords(table_, 'U', 5, 0, ACK, result), SilentAbort);
  EXPECT_EQ(BuiltRecords, 0);
  EXPECT_EQ(JobStatus, -70);
  const std::string file = dir_.Read("Q.ERR");
  // The error file starts with the status and a CRLF line end, then names the table that failed.
  EXPECT_EQ(file.substr(0, 6), "E-70\r\n");
  EXPECT_NE(file.find("ITEMS"), std::string::npos) << file;
  // The job's tables are closed.
  EXPECT_EQ(ring4first(&TableContext.open_tables), nullptr);
}

TEST_F(WritePosition, EndBelowTheStartSendsNothingAndKeepsTheAnswer) {
  int result = 0;
  // End 1 is below start 2, so the range is empty and the ACK passed in comes back unchanged.
  EXPECT_EQ(WriteRecords(table_, 'U', 2, 1, ACK, result), ACK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(BuiltRecords, 0);
  // No error file is written, because an empty range is not an error.
  EXPECT_FALSE(dir_.Exists("Q.ERR"));
}

}  // namespace
