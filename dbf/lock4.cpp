/*
 * Records which locks a table holds and takes or releases them through disk4lock and disk4unlock:
 * lock4base plus the record number for a record, lock4base for appending, and a range from
 * lock4base for the whole file. Locking a record that is not already locked first drops the
 * append, index and other record locks, so one record stays locked; tbl4lock_group replaces them
 * with a list. Releasing the append or file lock forgets the cached record count, and releasing
 * record locks marks the old-record copy invalid.
 */
#include "dbf/lock4.h"
#include "dbf/error4.h"
#include "dbf/mem4.h"
#include "dbf/record4.h"
#include "dbf/index/index4.h"
#include "dbf/index/tag4.h"

namespace {

constexpr int32_t append_offset = lock4base;
constexpr int32_t file_length_locked = lock4base;

// A null table, or a context already holding a negative error code, makes every query and unlock
// here return -1.
bool refused(const db4table* table) { return !table || table->context->error_code < 0; }

int state_of(const db4table* table) { return table->context->error_code < 0 ? -1 : 0; }

}  // namespace

int tbl4lock_record(db4table* table, int32_t record_number) {
  // A record already held, including under the file lock, returns at once without touching the
  // other locks.
  if (tbl4record_locked(table, record_number) == 1) return 0;
  tbl4unlock_append(table);
  tbl4unlock_indexes(table);
  tbl4unlock_records(table);
  const int result = disk4lock(&table->file, lock4base + record_number, 1);
  if (result != 0) return result;
  // Relies on locked_records having room for one entry, such as the table's lock_slot.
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
  // A capacity of 1 means the list is lock_slot, which is not a heap block, so only larger lists
  // are freed before a bigger one is allocated.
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
      // Only the first i numbers were locked, so locked_count shrinks to them and a later unlock
      // releases exactly those.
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
  // Indexes already locked at the front of the walk are kept; from the first unlocked index on,
  // every index is unlocked, and then ndx4lock runs on each one.
  const int unlocked = tbl4each_index(table, [&](db4ndx* index) {
    if (!unlocking && index->locked) return 0;
    unlocking = true;
    return ndx4unlock(index) != 0 ? -1 : 0;
  });
  if (unlocked != 0) return unlocked;
  const int locked = tbl4each_index(table, [](db4ndx* index) { return ndx4lock(index); });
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
    // -1 makes tbl4record_count measure the file again, since the count is cached only while the
    // append or file lock is held.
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
  // Released from the end; locked_count drops before each release, so a failed release leaves out
  // the entry it failed on.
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
  return tbl4each_index(table, [](db4ndx* index) { return ndx4unlock(index) < 0 ? -1 : 0; });
}

