/*
 * Checks that a read of sold quantities ends without rescaling quantities or writing a text export
 * when a link abort is raised before it starts. The fixture replaces the mapping's rescale hook
 * with a counting one, sets register version 20, turns TEXTFILE on and creates a SOLD table
 * holding one record. TearDown copies the saved mapping back and restores the error file name,
 * TEXTFILE, the version, the link state and the job status, so later tests see the defaults again.
 */
#include <gtest/gtest.h>

#include <string>

#include "dbf/context4.h"
#include "dbf/field4.h"
#include "dbf/mem4.h"
#include "dbf/record4.h"
#include "dbf/table4.h"
#include "frame/job_host.h"
#include "frame/program_profile.h"
#include "frame/table_context.h"
#include "quarnel/link_state.h"
#include "quarnel/program.h"
#include "quarnel/record_hooks.h"
#include "quarnel/register_state.h"
#include "quarnel/settings_table.h"
#include "quarnel/transfer_loops.h"
#include "tests/support/temp_dir.h"

namespace {

// Counts calls to the hook, so the test can prove the rescale step never ran.
int Rescales = 0;

int CountingRescale(db4table*, char*, char, int) {
  ++Rescales;
  return 255;
}

// A read of sold quantities from a version-2.0 register whose table already
// holds a record; no port is open.
class ReadEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRunningProgram(&QuarnelProfile);
    // Points at a member array, so the text outlives SetUp; TearDown puts the default name back.
    Setting("ERRFILE").text = noErrorFile_;
    Setting("TEXTFILE").value = 1;
    // Saved before the hook is replaced and copied back in TearDown, so the counting hook never
    // reaches another test.
    saved_ = JobRecords;
    JobRecords.rescaleQuantities = CountingRescale;
    Rescales = 0;
    DeviceVersion = 20;
    LinkState = LinkStateRecord{};
    FramesReceived = 0;
    db4init(&TableContext);
    TableContext.keep_existing_files = 0;
    const db4field_info fields[] = {{"N_PLU", 'N', 13, 0}, {"N_QTY", 'N', 10, 3}, {nullptr, 0, 0, 0}};
    table_ = tbl4create(&TableContext, dir_.File("SOLD").c_str(), fields, nullptr);
    ASSERT_NE(table_, nullptr);
    // One record with N_PLU 5 gives the read a table that is not empty.
    ASSERT_EQ(tbl4new_record(table_, 0), 0);
    tbl4blank_record(table_);
    fld4put_long(tbl4field_by_name(table_, "N_PLU"), 5);
    ASSERT_EQ(tbl4write_new_record(table_), 0);
  }
  void TearDown() override {
    db4close_all(&TableContext);
    pool4free_all();
    JobRecords = saved_;
    static char defaultName[] = "QUARNEL.ERR";
    Setting("ERRFILE").text = defaultName;
    Setting("TEXTFILE").value = 0;
    DeviceVersion = 0;
    LinkState = LinkStateRecord{};
    JobStatus = 0;
    SetRunningProgram(nullptr);
  }

  char noErrorFile_[1] = "";
  testsupport::TempDir dir_{"quarnel-read-end"};
  RecordMapping saved_{};
  db4table* table_ = nullptr;
};

TEST_F(ReadEnd, AbortedListIsNeitherRescaledNorExported) {
  SetLinkAbort();
  int result = 0;
  // EOT would be the list's normal end; the aborted read must end some other way and leave result
  // at 0.
  EXPECT_NE(ReadRecords(table_, 'X', result), EOT);
  EXPECT_EQ(Rescales, 0);
  EXPECT_EQ(result, 0);
  // TEXTFILE is 1, so a SOLD.TXT would appear here if the export had run.
  EXPECT_FALSE(dir_.Exists("SOLD.TXT"));
  EXPECT_NE(LinkState.Errors & LinkAbort, 0);
}

}  // namespace
