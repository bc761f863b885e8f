// Opens arbitrary bytes as a table file, walks every record reading each
// field by every type, changes the first record and closes.
#include "dbf/dbf.h"
#include "frame/report.h"
#include "tests/support/temp_dir.h"
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

std::string TablePath() {
  // A directory of this run's own, removed when the fuzzer exits.
  static const testsupport::TempDir work("fuzz_table_open");
  static const std::string path = work.File("F.DBF");
  return path;
}

void Walk(db4context* context) {
  db4table* table = tbl4open(context, TablePath().c_str());
  if (!table) return;
  const int fields = tbl4field_count(table);
  for (int r = tbl4first(table); r == 0; r = tbl4move(table, 1)) {
    for (int i = 1; i <= fields; ++i) {
      db4field* field = tbl4field_at(table, i);
      if (!field) break;
      fld4get_text(field);
      fld4get_double(field);
      fld4get_long(field);
      fld4get_day_or_long(field);
      fld4is_true(field);
    }
  }
  if (fields > 0 && tbl4first(table) == 0) {
    db4field* field = tbl4field_at(table, 1);
    fld4put_text(field, "FUZZ");
    fld4put_double(field, -12.5);
    fld4put_day_or_long(field, 2455908);
    tbl4move(table, 1);
    tbl4append_blank(table);
  }
  tbl4close(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  {
    FILE* file = std::fopen(TablePath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
  }
  // One context for the run, as in the programs: its table pool is made
  // once and reused.
  static db4context context;
  static const bool ready = (db4init(&context), true);
  (void)ready;
  context.error_code = 0;
  // The first byte picks the switches that change the open and the reads.
  context.open_production_index = data[0] & 1;
  context.report_short_read = (data[0] >> 1) & 1;
  context.lock_record_on_read = (data[0] >> 2) & 1;
  try {
    Walk(&context);
  } catch (const SilentAbort&) {
  }
  db4close_all(&context);
  return 0;
}
