#pragma once
// The job's record loops run on a table of items with no port open, so
// nothing can reach a register; the program's mappings are restored after
// each test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/context4.h"
#include "dbf/field4.h"
#include "dbf/mem4.h"
#include "dbf/record4.h"
#include "dbf/table4.h"
#include "frame/job_host.h"
#include "frame/program_profile.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "quarnel/link_state.h"
#include "quarnel/program.h"
#include "quarnel/records/record_mapping.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"
#include "tests/support/temp_dir.h"

class RecordLoops : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRunningProgram(&QuarnelProfile);
    errFile_ = dir_.File("Q.ERR");
    Setting("ERRFILE").text = errFile_.data();
    Setting("CODEPAGE").value = 0;
    saved_ = JobRecords;
    LinkState = LinkStateRecord{};
    FramesReceived = 0;
    JobStatus = 0;
    CurrentRecordNumber = 0;
    db4init(&TableContext);
    TableContext.keep_existing_files = 0;
  }
  void TearDown() override {
    db4close_all(&TableContext);
    pool4free_all();
    JobRecords = saved_;
    static char defaultName[] = "QUARNEL.ERR";
    Setting("ERRFILE").text = defaultName;
    Setting("CODEPAGE").value = 895;
    Setting("TEXTFILE").value = 0;
    DeviceVersion = 0;
    LinkState = LinkStateRecord{};
    JobStatus = 0;
    CurrentRecordNumber = 0;
    SetRunningProgram(nullptr);
  }

  // The job's table `name` of these columns, one record per code in its
  // first column.
  void MakeTable(const char* name, std::vector<db4field_info> columns, const std::vector<long>& codes) {
    columns.push_back({nullptr, 0, 0, 0});
    table_ = tbl4create(&TableContext, dir_.File(name).c_str(), columns.data(), nullptr);
    ASSERT_NE(table_, nullptr);
    for (long code : codes) {
      ASSERT_EQ(tbl4new_record(table_, 0), 0);
      tbl4blank_record(table_);
      fld4put_long(tbl4field_at(table_, 1), code);
      ASSERT_EQ(tbl4write_new_record(table_), 0);
    }
  }

  testsupport::TempDir dir_{"quarnel-loops"};
  std::string errFile_;
  RecordMapping saved_{};
  db4table* table_ = nullptr;
};
