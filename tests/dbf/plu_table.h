/*
 * Gives the tests a three-field price list and helpers that fill PLU.DBF through new records.
 */
#pragma once
#include "tests/dbf/table_fixture.h"

// A price list: code, name, price.
inline const db4field_info plu_fields[] = {
    {"KOD", 'N', 6, 0}, {"NAZOV", 'C', 12, 0}, {"CENA", 'N', 9, 2}, {nullptr, 0, 0, 0}};

inline void Append(db4table* table, int code, const char* name, double price) {
  // All three fields are set after tbl4new_record, so none keeps a value from the record before.
  tbl4new_record(table, 0);
  fld4put_long(tbl4field_at(table, 1), code);
  fld4put_text(tbl4field_at(table, 2), name);
  fld4put_double(tbl4field_at(table, 3), price);
  ASSERT_EQ(tbl4write_new_record(table), 0);
}

class DbfRecords : public DbfTable {
 protected:
  // PLU.DBF with the given number of records.
  db4table* MakeTable(int records) {
    db4table* table = tbl4create(&context, Path("plu").c_str(), plu_fields, nullptr);
    EXPECT_NE(table, nullptr);
    // The buffer is blanked so the first new record does not start from leftover bytes, the
    // deletion byte included.
    tbl4blank_record(table);
    // Record i gets code i*10 and price i*1.5; for example, record 3 holds 30 and 4.5.
    for (int i = 1; i <= records; ++i) Append(table, i * 10, "POLOZKA", i * 1.5);
    return table;
  }
};
