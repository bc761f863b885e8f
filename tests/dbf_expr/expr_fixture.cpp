/*
 * Builds the fixture's two-record table and runs loaded code through a chosen runner. The result
 * is copied out of the shared work buffer before the expression is released. RunResult reads the
 * copied bytes back as a double or a 32-bit logical.
 */
#include "tests/dbf_expr/expr_fixture.h"
#include <cstring>

double RunResult::Number() const {
  double value = 0;
  // A result shorter than a double gives 0 instead of reading past the string.
  if (bytes.size() >= sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

int32_t RunResult::Logical() const {
  int32_t value = 0;
  if (bytes.size() >= sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

namespace {

// The entry with a null name ends the list. The fields come out of tbl4field_at in this order,
// numbered from 1.
const db4field_info expr_fields[] = {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8, 0},
                                     {"PAID", 'L', 1, 0},  {"CITY", 'C', 5, 0},   {nullptr, 0, 0, 0}};

void Put(db4field* field, const char* bytes) {
  // Copies exactly the field's length, so every text below is already padded to its width.
  std::memcpy(fld4bytes_for_change(field), bytes, static_cast<size_t>(field->length));
}

}  // namespace

void ExprTable::SetUp() {
  DbfTable::SetUp();
  // Freeing the buffer makes every test start with an empty work buffer.
  e4free_work_buffer();
  table = tbl4create(&context, Path("e").c_str(), expr_fields, nullptr);
  ASSERT_NE(table, nullptr);
  tbl4blank_record(table);
  struct Row {
    const char *name, *amount, *born, *paid, *city;
  };
  // Record 1's AMOUNT is stored with a comma, and record 2's BORN is blank.
  for (const Row& r : {Row{"ABC       ", "  123,45", "20111212", "T", "Nitra"},
                       Row{"xyz       ", "   -7.50", "        ", "F", "Zilin"}}) {
    tbl4new_record(table, 0);
    Put(Name(), r.name);
    Put(Amount(), r.amount);
    Put(Born(), r.born);
    Put(Paid(), r.paid);
    Put(City(), r.city);
    ASSERT_EQ(tbl4write_new_record(table), 0);
  }
  // The table stands on record 1, and reports made during setup are dropped so tests see only
  // their own.
  ASSERT_EQ(tbl4first(table), 0);
  Reports().clear();
}

RunResult ExprTable::Run(const CodeWords& code, int (*run)(db4expr*, char**)) {
  RunResult out;
  db4expr* expression = e4load(table, code.data(), code.size(), 0);
  if (expression == nullptr) {
    // -2 marks a failed load, kept apart from the runners' -1.
    out.length = -2;
    return out;
  }
  char* result = nullptr;
  out.length = run(expression, &result);
  // The result points into the shared work buffer, so it is copied before release or the next run.
  if (out.length >= 0 && result != nullptr) out.bytes.assign(result, static_cast<size_t>(out.length));
  // The type is read before the expression is released.
  out.type = e4result_type(expression);
  e4release(expression);
  return out;
}
