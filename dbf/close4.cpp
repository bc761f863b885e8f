#include "dbf/close4.h"
#include "dbf/conv4.h"
#include "dbf/error4.h"
#include "dbf/mem4.h"
#include "dbf/name4.h"
#include "dbf/record4.h"
#include <cstring>
#include <string>

namespace {

constexpr int32_t append_offset = lock4base;
constexpr int32_t file_length_locked = lock4base;

bool refused(const db4table* table) { return !table || table->context->error_code < 0; }

int state_of(const db4table* table) { return table->context->error_code < 0 ? -1 : 0; }

template <typename Visit>
int each_index(db4table* table, Visit visit) {
  for (auto* index = static_cast<db4ndx*>(ring4first(&table->indexes)); index;
       index = static_cast<db4ndx*>(ring4next(&table->indexes, index))) {
    const int result = visit(index);
    if (result != 0) return result;
  }
  return 0;
}

// A step of the close that failed: its code becomes the close's result and
// the context is cleared for the next step.
void note_failure(db4context* context, int step_result, int& result) {
  if (step_result < 0) result = db4set_error(context, 0);
}

// Directory and base name without extension, upper-cased.
std::string index_key(const char* name) {
  char out[258] = {};
  if (u4name_piece(out, sizeof out, name ? name : "", 1, 0) != 0) return {};
  return out;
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

int tbl4lock_record(db4table* table, int32_t record_number) {
  if (tbl4record_locked(table, record_number) == 1) return 0;
  tbl4unlock_append(table);
  tbl4unlock_indexes(table);
  tbl4unlock_records(table);
  const int result = disk4lock(&table->file, lock4base + record_number, 1);
  if (result != 0) return result;
  table->locked_count = 1;
  table->locked_records[0] = record_number;
  return 0;
}

int tbl4lock_append(db4table* table) {
  if (!table) return -1;
  if (tbl4append_locked(table) == 1) return 0;
  tbl4unlock_indexes(table);
  const int result = disk4lock(&table->file, append_offset, 1);
  if (result != 0) return result;
  table->append_locked = 1;
  return 0;
}

int tbl4lock_file(db4table* table) {
  if (!table) return -1;
  if (table->file_locked) return 0;
  tbl4unlock(table);
  const int result = disk4lock(&table->file, lock4base, file_length_locked);
  if (result != 0) return result;
  table->file_locked = 1;
  return 0;
}

int tbl4lock_group(db4table* table, const int32_t* record_numbers, int count) {
  if (!table) return -1;
  if (table->file_locked) return 0;
  tbl4unlock_append(table);
  tbl4unlock_indexes(table);
  if (tbl4unlock_records(table) < 0) return -1;
  if (table->locked_capacity < count) {
    if (table->locked_capacity > 1) heap4free(table->locked_records);
    table->locked_records = static_cast<int32_t*>(heap4alloc(count * static_cast<int>(sizeof(int32_t))));
    if (!table->locked_records) {
      table->locked_records = &table->lock_slot;
      table->locked_capacity = 1;
      return db4error(table->context, e4memory, nullptr);
    }
    table->locked_capacity = count;
  }
  table->locked_count = count;
  for (int i = 0; i < count; ++i) {
    const int result = disk4lock(&table->file, lock4base + record_numbers[i], 1);
    if (result != 0) {
      table->locked_count = i;
      return result;
    }
    table->locked_records[i] = record_numbers[i];
  }
  return 0;
}

int tbl4lock_indexes(db4table* table) {
  if (!table) return -1;
  bool unlocking = false;
  const int unlocked = each_index(table, [&](db4ndx* index) {
    if (!unlocking && index->locked) return 0;
    unlocking = true;
    return ndx4unlock(index) != 0 ? -1 : 0;
  });
  if (unlocked != 0) return unlocked;
  const int locked = each_index(table, [](db4ndx* index) { return ndx4lock(index); });
  if (locked != 0) return locked;
  return state_of(table);
}

int tbl4file_locked(db4table* table) { return refused(table) ? -1 : (table->file_locked ? 1 : 0); }

int tbl4append_locked(db4table* table) {
  if (refused(table)) return -1;
  return table->file_locked || table->append_locked ? 1 : 0;
}

int tbl4record_locked(db4table* table, int32_t record_number) {
  if (refused(table)) return -1;
  if (table->file_locked) return 1;
  for (int i = 0; i < table->locked_count; ++i) {
    if (table->locked_records[i] == record_number) return 1;
  }
  return 0;
}

int tbl4unlock(db4table* table) {
  const int result = tbl4flush_record(table);
  if (result != 0) return result;
  tbl4unlock_data(table);
  return tbl4unlock_indexes(table);
}

int tbl4unlock_data(db4table* table) {
  tbl4unlock_file(table);
  tbl4unlock_append(table);
  return tbl4unlock_records(table);
}

int tbl4unlock_append(db4table* table) {
  if (!table) return -1;
  if (table->append_locked) {
    if (disk4unlock(&table->file, append_offset, 1) < 0) return -1;
    table->append_locked = 0;
    table->header.record_count = -1;
  }
  return state_of(table);
}

int tbl4unlock_file(db4table* table) {
  if (!table) return -1;
  if (table->file_locked) {
    if (disk4unlock(&table->file, lock4base, file_length_locked) < 0) return -1;
    table->old_record_number = -1;
    table->old_record_valid = 0;
    table->file_locked = 0;
    table->header.record_count = -1;
  }
  return state_of(table);
}

int tbl4unlock_records(db4table* table) {
  if (refused(table)) return -1;
  table->old_record_number = -1;
  table->old_record_valid = 0;
  while (table->locked_count > 0) {
    --table->locked_count;
    if (disk4unlock(&table->file, lock4base + table->locked_records[table->locked_count], 1) < 0) {
      return -1;
    }
  }
  return 0;
}

int tbl4unlock_indexes(db4table* table) {
  if (refused(table)) return -1;
  return each_index(table, [](db4ndx* index) { return ndx4unlock(index) < 0 ? -1 : 0; });
}

int tbl4update_keys(db4table* table, int32_t record_number) {
  if (refused(table)) return -1;
  table->at_end = 0;
  table->at_beginning = 0;
  table->changed = 0;
  int result = tbl4lock_record(table, record_number);
  if (result != 0) return result;
  if (table->indexes.count == 0) return 0;
  // Tags need the expression evaluator for their keys; none can be attached
  // in this build, so an attached index only gets its lock taken.
  if (tbl4load_old_record(table, record_number) < 0) return -1;
  if (std::memcmp(table->old_record, table->record, static_cast<size_t>(table->record_length)) == 0) return 0;
  result = tbl4lock_indexes(table);
  if (result != 0) return result;
  return 0;
}

db4ktag* tbl4selected_tag(db4table* table) {
  if (!table) return nullptr;
  auto* index = reinterpret_cast<db4ndx*>(table->indexes.selected);
  return index ? reinterpret_cast<db4ktag*>(index->tags.selected) : nullptr;
}

void tbl4select_tag(db4table* table, db4ktag* tag) {
  if (!tag) {
    table->indexes.selected = nullptr;
    return;
  }
  table->indexes.selected = &tag->index->link;
  tag->index->tags.selected = &tag->link;
}

db4ktag* tbl4default_tag(db4table* table) {
  if (db4ktag* tag = tbl4selected_tag(table)) return tag;
  auto* index = static_cast<db4ndx*>(ring4first(&table->indexes));
  return index ? static_cast<db4ktag*>(ring4first(&index->tags)) : nullptr;
}

db4ktag* tbl4next_tag(db4table* table, db4ktag* tag) {
  if (table->indexes.count == 0) return nullptr;
  auto* index = tag ? tag->index : static_cast<db4ndx*>(ring4first(&table->indexes));
  auto* next = static_cast<db4ktag*>(ring4next(&index->tags, tag));
  while (!next) {
    index = static_cast<db4ndx*>(ring4next(&table->indexes, index));
    if (!index) return nullptr;
    next = static_cast<db4ktag*>(ring4first(&index->tags));
  }
  return next;
}

db4ktag* tbl4prev_tag(db4table* table, db4ktag* tag) {
  if (table->indexes.count == 0) return nullptr;
  auto* index = tag ? tag->index : static_cast<db4ndx*>(ring4last(&table->indexes));
  auto* prev = static_cast<db4ktag*>(ring4prev(&index->tags, tag));
  while (!prev) {
    index = static_cast<db4ndx*>(ring4prev(&table->indexes, index));
    if (!index) return nullptr;
    prev = static_cast<db4ktag*>(ring4last(&index->tags));
  }
  return prev;
}

db4ktag* tbl4tag_by_name(db4table* table, const char* name) {
  if (!table) return nullptr;
  char wanted[11] = {};
  u4copy_bounded(wanted, name ? name : "", sizeof wanted);
  conv4upper(wanted);
  for (db4ktag* tag = tbl4next_tag(table, nullptr); tag; tag = tbl4next_tag(table, tag)) {
    if (std::strcmp(tag->name, wanted) == 0) return tag;
  }
  if (table->context->report_unknown_tag) db4error(table->context, e4tag_name, name ? name : "", nullptr);
  return nullptr;
}

db4ndx* tbl4index_by_name(db4table* table, const char* name) {
  if (!table) return nullptr;
  const std::string wanted = index_key(name);
  for (auto* index = static_cast<db4ndx*>(ring4first(&table->indexes)); index;
       index = static_cast<db4ndx*>(ring4next(&table->indexes, index))) {
    if (index_key(index->file_name) == wanted) return index;
  }
  return nullptr;
}

int tbl4flush_indexes(db4table* table) {
  return each_index(table, [](db4ndx* index) {
    for (auto* tag = static_cast<db4ktag*>(ring4first(&index->tags)); tag;
         tag = static_cast<db4ktag*>(ring4next(&index->tags, tag))) {
      if (ndx4flush(tag) < 0) return -1;
    }
    return 0;
  });
}

int tbl4rebuild_indexes(db4table* table) {
  int result = tbl4lock_file(table);
  if (result != 0) return result;
  result = tbl4lock_indexes(table);
  if (result != 0) return result;
  return each_index(table, [](db4ndx* index) { return ndx4rebuild(index) < 0 ? -1 : 0; });
}
