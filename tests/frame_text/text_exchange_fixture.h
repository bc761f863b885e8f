#pragma once
// A job on the frame with tables and text files in its directory, for one
// test of the text-file exchange.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dbf/dbf.h"
#include "frame/settings.h"
#include "frame/text_file.h"
#include "tests/support/frame_job_fixture.h"

class TextExchange : public testsupport::FrameJobTest {
 protected:
  void Write(const std::string& name, const std::string& bytes) const { temp.Write(name, bytes); }
  std::string Read(const std::string& name) const { return temp.Read(name); }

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
};
