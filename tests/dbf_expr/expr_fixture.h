#pragma once
#include "dbf/dbf.h"
#include "tests/dbf/table_fixture.h"
#include "tests/dbf_expr/code_words.h"
#include <string>

// What one run left: its result code, the result's bytes and type.
struct RunResult {
  int length = 0;
  std::string bytes;
  int type = 0;
  double Number() const;
  int32_t Logical() const;
};

// A small table of two records, standing on the first:
//   NAME C 10, AMOUNT N 8 2, BORN D 8, PAID L 1, CITY C 5
//   1: "ABC", "  123,45", 12 December 2011, 'T', "Nitra"
//   2: "xyz", "   -7.50", blank date, 'F', "Zilin"
// The work buffer starts empty in every test.
class ExprTable : public DbfTable {
 protected:
  void SetUp() override;

  db4field* Name() { return tbl4field_at(table, 1); }
  db4field* Amount() { return tbl4field_at(table, 2); }
  db4field* Born() { return tbl4field_at(table, 3); }
  db4field* Paid() { return tbl4field_at(table, 4); }
  db4field* City() { return tbl4field_at(table, 5); }

  // Loads the code, runs it with `run` (e4run and the adapters) and
  // releases it.
  RunResult Run(const CodeWords& code, int (*run)(db4expr*, char**) = e4run);
  // Loads the code, gives `use`'s answer for it and releases it.
  template <typename Use>
  auto With(const CodeWords& code, Use use) {
    db4expr* expression = e4load(table, code.data(), code.size(), 0);
    const auto answer = use(expression);
    e4release(expression);
    return answer;
  }

  db4table* table = nullptr;
};
