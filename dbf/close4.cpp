#include "dbf/close4.h"
#include "dbf/lock4.h"
#include "dbf/mem4.h"
#include "dbf/name4.h"
#include "dbf/record4.h"
#include "dbf/index/index4.h"
#include <cstring>

namespace {

// A step of the close that failed: its code becomes the close's result and
// the context is cleared for the next step.
void note_failure(db4context* context, int step_result, int& result) {
  if (step_result < 0) result = db4set_error(context, 0);
}

}  // namespace

int tbl4close(db4table* table) {
  if (!table) return -1;
  db4context* context = table->context;
  int result = db4set_error(context, 0);
  const int32_t reserved = context->reserved_switch;
  context->reserved_switch = 1;

  const bool file_open = disk4is_open(&table->file);
  if (file_open) {
    note_failure(context, tbl4flush(table), result);
    if (table->header_changed) {
      tbl4lock_append(table);
      note_failure(context, tbl4update_header(table, 1, 1), result);
    }
    note_failure(context, tbl4unlock(table), result);
  }
  // Take the successor before each close: the close unlinks its index.
  auto* index = static_cast<db4ndx*>(ring4first(&table->indexes));
  while (index) {
    auto* next = static_cast<db4ndx*>(ring4next(&table->indexes, index));
    note_failure(context, ndx4close(index), result);
    index = next;
  }
  if (file_open) ring4remove(&context->open_tables, table);
  note_failure(context, disk4close(&table->file), result);

  heap4free(table->record);
  heap4free(table->old_record);
  heap4free(table->ahead);
  heap4free(table->fields);
  if (table->memo_entries) {
    // No memo text is ever read in this build; the entries hold none.
    for (int i = 0; i < table->memo_count; ++i) heap4free(table->memo_entries[i].text);
    heap4free(table->memo_entries);
  }
  if (table->header.version & 0x80) note_failure(context, disk4close(&table->memo_file), result);
  if (table->locked_capacity > 1) heap4free(table->locked_records);

  context->reserved_switch = reserved;
  pool4give_back(context->table_pool, table);
  context->error_code = result;
  return result;
}

int tbl4update_header(db4table* table, int date_flag, int count_flag) {
  if (!table) return -1;
  int start = 0;
  int length = 10;
  if (date_flag) {
    u4today_bytes(table->header.date);
  } else {
    start = 4;
    length = 6;
  }
  if (count_flag) {
    // Cached in the header while the append lock is held; a count that
    // could not be taken is not written as one.
    if (tbl4record_count(table) < 0 || table->header.record_count < 0) return -1;
  } else {
    length -= 6;
  }
  uint8_t bytes[10];
  const auto& h = table->header;
  const auto count = static_cast<uint32_t>(h.record_count);
  bytes[0] = h.version;
  std::memcpy(bytes + 1, h.date, 3);
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(count >> (8 * i));
  bytes[8] = static_cast<uint8_t>(h.header_length);
  bytes[9] = static_cast<uint8_t>(h.header_length >> 8);
  if (length > 0 && disk4write(&table->file, start, bytes + start, length) != 0) return -1;
  table->header_changed = 0;
  return 0;
}

