// Opens arbitrary bytes as a table file, walks every record reading each
// field by every type, changes the first record and closes.  The table file
// lives in memory: the context's file calls serve it.
#include "dbf/dbf.h"
#include "frame/report.h"
#include "tests/fuzz/fuzz_setup.h"
#include "tests/support/memory_disk.h"

#include <cstdint>

namespace {

using testsupport::memory_file_name;

void Walk(db4context* context) {
  db4table* table = tbl4open(context, memory_file_name);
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
  testsupport::MemoryFile().assign(data + 1, data + size);
  // One context for the run, as in the programs: its table pool is made
  // once and reused.
  static db4context context;
  fuzzsetup::UseMemoryTables(context);
  // The first byte picks the switches that change the open and the reads.
  context.open_production_index = data[0] & 1;
  context.report_short_read = (data[0] >> 1) & 1;
  context.lock_record_on_read = (data[0] >> 2) & 1;
  try {
    Walk(&context);
  } catch (const SilentAbort&) {
  }
  fuzzsetup::EndJob(context);
  return 0;
}
