#pragma once
// The job's record loops run on a table of items with no port open, so
// nothing can reach a register; the program's state is reset around each
// test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/context4.h"
#include "dbf/field4.h"
#include "dbf/record4.h"
#include "dbf/table4.h"
#include "frame/job_host.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "quarnel/link_state.h"
#include "quarnel/records/record_mapping.h"
#include "quarnel/register_state.h"
#include "tests/quarnel/driver/driver_fixture.h"
#include "tests/support/job_tables.h"

class RecordLoops : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    Setting("CODEPAGE").value = 0;
    testsupport::OpenJobTables();
  }
  void TearDown() override {
    testsupport::CloseJobTables();
    DriverTest::TearDown();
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

  db4table* table_ = nullptr;
};
