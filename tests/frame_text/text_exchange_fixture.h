#pragma once
// A directory, the frame's table context and a running program that keeps
// its reports, for one test of the text-file exchange.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "frame/job_host.h"
#include "frame/program_profile.h"
#include "frame/report.h"
#include "frame/settings.h"
#include "frame/table_context.h"
#include "frame/text_file.h"
#include "tests/support/temp_dir.h"

class TextExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    Reports().clear();
    program.report = Keep;
    SetRunningProgram(&program);
    CurrentRecordNumber = 0;
    CurrentItemNumber = 0;
    JobStatus = 0;
    db4init(&TableContext);
    TableContext.keep_existing_files = 0;
  }

  void TearDown() override {
    db4close_all(&TableContext);
    pool4free_all();  // the next db4init forgets the pools without freeing them
    SetRunningProgram(nullptr);
    JobStatus = 0;
  }

  // Each report as its code and text: "-60 Otvaranie suboru: ...".
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }
  static void Keep(int code, const char* text) { Reports().push_back(std::to_string(code) + " " + text); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }

  void Write(const std::string& name, const std::string& bytes) const { temp.Write(name, bytes); }
  std::string Read(const std::string& name) const { return temp.Read(name); }

  static std::string LastReport() { return Reports().empty() ? "" : Reports().back(); }

  // A new table of `fields` holding `rows`, each a text per field.
  db4table* MakeTable(const std::string& name, const std::vector<db4field_info>& fields,
                      const std::vector<std::vector<std::string>>& rows) {
    std::vector<db4field_info> list = fields;
    list.push_back({nullptr, 0, 0, 0});
    db4table* table = tbl4create(&TableContext, Path(name).c_str(), list.data(), nullptr);
    if (table == nullptr) return nullptr;
    for (const std::vector<std::string>& row : rows) {
      tbl4new_record(table, 0);
      tbl4blank_record(table);
      for (size_t i = 0; i < row.size(); ++i) {
        db4field* field = tbl4field_at(table, static_cast<int>(i) + 1);
        if (fld4type(field) == 'N')
          fld4put_double(field, std::stod(row[i]));
        else
          fld4put_text(field, row[i].c_str());
      }
      tbl4write_new_record(table);
    }
    return table;
  }

  // The field list as "NAME T width.decimals" joined by '|'.
  static std::string Fields(db4table* table) {
    std::string out;
    for (int i = 1; i <= tbl4field_count(table); ++i) {
      db4field* field = tbl4field_at(table, i);
      if (i > 1) out += '|';
      out += std::string(fld4name(field)) + ' ' + static_cast<char>(fld4type(field)) + ' ' +
             std::to_string(fld4width(field)) + '.' + std::to_string(fld4decimals(field));
    }
    return out;
  }

  // Every record as its stored field texts joined by '|'.
  static std::vector<std::string> Records(db4table* table) {
    std::vector<std::string> out;
    for (int rc = tbl4first(table); rc >= 0 && !tbl4at_end(table); rc = tbl4move(table, 1)) {
      std::string record;
      for (int i = 1; i <= tbl4field_count(table); ++i) {
        if (i > 1) record += '|';
        record += fld4get_text(tbl4field_at(table, i));
      }
      out.push_back(record);
    }
    return out;
  }

  testsupport::TempDir temp{"texttest"};
  std::filesystem::path dir{temp.Path()};
  ProgramProfile program{};
};
