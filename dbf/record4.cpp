/*
 * Moves a table's current record between its file and the record buffer, and handles writes,
 * appends and deletion marks. A record's offset is the header length plus (number - 1) record
 * lengths, computed in 64 bits and checked against the 32-bit file layer before each read or
 * write. Reads made in file order go through a read-ahead buffer, while other reads fetch one
 * record. tbl4flush_record writes the current record's pending change before any move. Appending
 * takes the append and index locks, adds the new key to every tag and undoes the tags already
 * served when one refuses.
 */
#include "dbf/record4.h"
#include "dbf/blob4.h"
#include "dbf/error4.h"
#include "dbf/field4.h"
#include "dbf/file4.h"
#include "dbf/lock4.h"
#include "dbf/mem4.h"
#include "dbf/index/index4.h"
#include "dbf/index/tag4.h"
#include <climits>
#include <cstring>

namespace {

bool refused(const db4table* table) { return !table || table->context->error_code < 0; }

// Record offsets are computed wide: the file layer stops at 2 GiB, and a
// record number from a caller must not overflow on the way there.
int64_t offset_of(const db4table* table, int64_t record_number) {
  // Example: header_length 100 and record_length 50 put record 3 at 100 + 2 × 50 = 200.
  return table->header.header_length + (record_number - 1) * table->record_length;
}

bool reachable(const db4table* table, int64_t record_number, int32_t count) {
  if (record_number < 1) return false;
  const int64_t offset = offset_of(table, record_number);
  // Negative offsets and ends past INT32_MAX are refused, so the narrowing casts at the disk4read
  // and disk4write calls stay exact.
  return offset >= 0 && offset + count <= INT32_MAX;
}

// Runs `step` with report_short_read off and puts the caller's value back.
template <typename Step>
int quietly(db4table* table, Step step) {
  // With the flag off, tbl4load_record returns r4no_record instead of reporting e4read, so a probe
  // past the end stays silent.
  db4context* context = table->context;
  const int32_t saved = context->report_short_read;
  context->report_short_read = 0;
  const int result = step();
  context->report_short_read = saved;
  return result;
}

constexpr int32_t ahead_size = 32768;

// True when the record is in the read-ahead buffer, after filling it if the
// table is being read in file order.  Any change made to a file since the
// fill drops what the buffer holds.
bool read_ahead(db4table* table, int32_t record_number) {
  // A changed disk4write_count means a file was written after the fill, so the buffered bytes may
  // be stale.
  if (table->ahead_count > 0 && table->ahead_writes != disk4write_count()) table->ahead_count = 0;
  if (record_number >= table->ahead_first && record_number - table->ahead_first < table->ahead_count)
    return true;
  // Random access reads the one record it asks for.
  if (record_number != table->current_record + 1 || record_number < 2) return false;
  const int32_t length = table->record_length;
  // Example: a 100-byte record gives a capacity of 327 records, or 32700 bytes; records over 16384
  // bytes give less than 2 and are read singly.
  const int32_t capacity = ahead_size / length;
  if (capacity < 2 || !reachable(table, record_number, capacity * length)) return false;
  if (!table->ahead) {
    // The buffer is allocated once per table, at capacity * length bytes, and is kept for later
    // fills.
    table->ahead = static_cast<char*>(heap4alloc(capacity * length));
    if (!table->ahead) return false;
  }
  table->ahead_writes = disk4write_count();
  table->ahead_first = record_number;
  const int32_t got = disk4read(&table->file, static_cast<int32_t>(offset_of(table, record_number)),
                                table->ahead, capacity * length);
  // Near the end of the file the read comes up short, and only whole records are counted.
  table->ahead_count = got / length;
  return table->ahead_count > 0;
}

void reset_memo_fields(db4table* table) {
  for (int i = 0; i < table->memo_count; ++i) blob4reset(table->memo_entries[i].field);
}

}  // namespace

int32_t tbl4record_count(db4table* table) {
  if (refused(table)) return -1;
  // A count of -1 means nothing is cached. The count is cached only while the file or append lock
  // is held, and unlocking sets it back to -1.
  if (table->header.record_count >= 0) return table->header.record_count;
  const int32_t length = disk4length(&table->file);
  if (length < 0) return -1;
  const int32_t header_length = table->header.header_length;
  // Example: a 1100-byte file with a 100-byte header and 50-byte records holds 20 records; a file
  // shorter than its header counts 0.
  const int32_t count = length < header_length ? 0 : (length - header_length) / table->record_length;
  if (table->file_locked || table->append_locked) table->header.record_count = count;
  return count;
}

int32_t tbl4record_offset(db4table* table, int32_t record_number) {
  const int64_t offset = offset_of(table, record_number);
  // Offsets outside the 32-bit range give -1.
  return offset < INT32_MIN || offset > INT32_MAX ? -1 : static_cast<int32_t>(offset);
}

int32_t tbl4current_record(db4table* table) { return table ? table->current_record : -1; }

int tbl4at_end(db4table* table) { return refused(table) ? -1 : table->at_end; }

int tbl4at_start(db4table* table) { return refused(table) ? -1 : table->at_beginning; }

int tbl4load_record(db4table* table, int32_t record_number) {
  const int32_t length = table->record_length;
  int32_t got = 0;
  if (read_ahead(table, record_number)) {
    std::memcpy(table->record, table->ahead + static_cast<size_t>(record_number - table->ahead_first) * length,
                static_cast<size_t>(length));
    got = length;
  } else if (reachable(table, record_number, length)) {
    got = disk4read(&table->file, static_cast<int32_t>(offset_of(table, record_number)),
                    table->record, length);
  }
  if (got == length) {
    table->current_record = record_number;
    return 0;
  }
  db4context* context = table->context;
  // An earlier error, or a caller that turned reporting off, turns the short read into r4no_record
  // without a report.
  if (context->report_short_read && context->error_code >= 0) {
    return db4error(context, e4read, table->file.name, nullptr);
  }
  return r4no_record;
}

int tbl4read_record(db4table* table, int32_t record_number) {
  // The current record's pending change is written before the buffer is overwritten.
  int result = tbl4flush_record(table);
  if (result != 0) return result;
  if (table->context->lock_record_on_read) {
    result = tbl4lock_record(table, record_number);
    if (result != 0) return result;
  }
  result = tbl4load_record(table, record_number);
  if (result != 0) return result;
  table->at_end = 0;
  table->at_beginning = 0;
  // old_record is filled only while the record is locked; otherwise it is marked invalid and
  // tbl4load_old_record reads it again.
  if (tbl4record_locked(table, record_number) == 1) {
    std::memcpy(table->old_record, table->record, static_cast<size_t>(table->record_length));
    table->old_record_number = record_number;
    table->old_record_valid = 1;
  } else {
    table->old_record_valid = 0;
  }
  return 0;
}

int tbl4read_raw(db4table* table, int32_t record_number, char* buffer) {
  int32_t got = 0;
  if (reachable(table, record_number, table->record_length)) {
    got = disk4read(&table->file, static_cast<int32_t>(offset_of(table, record_number)), buffer,
                    table->record_length);
  }
  if (table->context->error_code < 0) return -1;
  return got == table->record_length ? 0 : r4no_record;
}

int tbl4load_old_record(db4table* table, int32_t record_number) {
  if (table->old_record_valid && table->old_record_number == record_number) return 0;
  table->old_record_number = record_number;
  // Record numbers of zero or below stand for a new record, whose old image is all spaces; a
  // missing record is blanked the same way.
  if (record_number <= 0) {
    std::memset(table->old_record, ' ', static_cast<size_t>(table->record_length));
    table->old_record_valid = 1;
    return 0;
  }
  const int result = tbl4read_raw(table, record_number, table->old_record);
  if (result < 0) return result;
  if (result == r4no_record) std::memset(table->old_record, ' ', static_cast<size_t>(table->record_length));
  table->old_record_valid = 1;
  return 0;
}

int tbl4flush_record(db4table* table) {
  if (refused(table)) return -1;
  // A record number of zero or below is a record not yet appended, and the end position holds only
  // blanks, so neither is written.
  if (table->current_record <= 0 || table->at_end) {
    table->changed = 0;  // a new record or the end position: the change is dropped
  } else if (table->changed) {
    const int result = tbl4write_record(table, table->current_record);
    if (result != 0) return result;
  }
  // Memo fields are reset every time, whether or not anything was written.
  reset_memo_fields(table);
  return 0;
}

int tbl4flush(db4table* table) {
  int result = tbl4flush_record(table);
  if (result != 0) return result;
  for (auto* index = static_cast<db4ndx*>(ring4first(&table->indexes)); index;
       index = static_cast<db4ndx*>(ring4next(&table->indexes, index))) {
    for (auto* tag = static_cast<db4ktag*>(ring4first(&index->tags)); tag;
         tag = static_cast<db4ktag*>(ring4next(&index->tags, tag))) {
      result = tags4flush(tag);
      if (result != 0) return result;
    }
  }
  return 0;
}

int tbl4go_end(db4table* table) {
  const int result = tbl4flush_record(table);
  if (result != 0) return result;
  const int32_t count = tbl4record_count(table);
  if (count < 0) return -1;
  table->current_record = count + 1;
  table->at_end = 1;
  // An empty table puts the end at record 1, which is also the start.
  if (table->current_record == 1) table->at_beginning = 1;
  std::memset(table->record, ' ', static_cast<size_t>(table->record_length));
  return r4at_end;
}

int tbl4first(db4table* table) {
  if (refused(table)) return -1;
  // The first read is quiet; a positive result falls through to a recount, and when records exist
  // the read is repeated with reporting restored so that a failure is reported.
  const int result = quietly(table, [&] { return tbl4read_record(table, 1); });
  if (result <= 0) return result;
  const int32_t count = tbl4record_count(table);
  if (count != 0) return tbl4read_record(table, 1);
  table->at_beginning = 1;
  return tbl4go_end(table);
}

int tbl4last(db4table* table) {
  if (refused(table)) return -1;
  const int32_t count = tbl4record_count(table);
  if (count > 0) return tbl4read_record(table, count);
  table->at_beginning = 1;
  return tbl4go_end(table);
}

int tbl4move(db4table* table, int32_t count_to_move) {
  if (refused(table)) return -1;
  if (db4ktag* tag = tbl4selected_tag(table)) return tbl4move_by_tag(table, tag, count_to_move);
  table->at_beginning = 0;
  // The target is computed in 64 bits so a large move cannot overflow. Example: record 3 moved by
  // -5 aims at -2, which is not read; with 10 records, record 1 is read and r4at_start is
  // returned.
  const int64_t target = static_cast<int64_t>(table->current_record) + count_to_move;
  if (target >= 1 && target <= INT32_MAX) {
    const int result =
        quietly(table, [&] { return tbl4read_record(table, static_cast<int32_t>(target)); });
    // A found record, or a negative error, ends the move; a missing record goes on to the recount.
    if (result >= 0 && result != r4no_record) return result;
  }
  const int32_t count = tbl4record_count(table);
  if (count < 0) return -1;
  if (count >= 1 && target <= count) {
    if (target >= 1) return tbl4read_record(table, static_cast<int32_t>(target));
    // tbl4read_record clears at_end, so its earlier value is put back alongside at_beginning.
    const int32_t noted_end = table->at_end;
    const int result = tbl4read_record(table, 1);
    if (result != 0) return result;
    table->at_beginning = 1;
    table->at_end = noted_end;
    return r4at_start;
  }
  if (count == 0) {
    const int result = tbl4go_end(table);
    if (result != r4at_end) return result;
    table->at_beginning = 1;
  }
  // Reached with an empty table or with a target past the last record; a backward move then
  // reports the start and any other move the end, as with record 9 moved by 5 among 10 records.
  if (count_to_move < 0) {
    table->at_beginning = 1;
    return r4at_start;
  }
  return tbl4go_end(table);
}

int tbl4new_record(db4table* table, int reread) {
  const int result = tbl4flush_record(table);
  if (result != 0) return result;
  if (reread && table->current_record >= 1 && table->memo_count > 0) {
    const int lock = tbl4lock_record(table, table->current_record);
    if (lock != 0) return lock;
    char* kept = table->record;
    // Swapping the buffers makes the load and the memo reads fill old_record while the caller's
    // record buffer is kept aside.
    table->record = table->old_record;
    tbl4load_record(table, table->current_record);
    for (int i = 0; i < table->memo_count; ++i) blob4read_field(table->memo_entries[i].field);
    table->record = kept;
    if (table->context->error_code < 0) return -1;
  }
  for (int i = 0; i < table->memo_count; ++i) fld4put_day_or_long(table->memo_entries[i].field, 0);
  // Record number 0 marks the buffer as a new record, which tbl4flush_record never writes;
  // tbl4append_full writes it.
  table->current_record = 0;
  return 0;
}

int tbl4write_new_record(db4table* table) {
  const int32_t count = tbl4record_count(table);
  if (count < 0) return -1;
  table->header_changed = 1;
  const int32_t length = table->record_length;
  int result;
  // The end-of-file byte is counted in the reach check, so record_length + 1 bytes must fit below
  // INT32_MAX.
  if (!reachable(table, static_cast<int64_t>(count) + 1, length + 1)) {
    result = db4error(table->context, e4write, table->file.name, nullptr);
  } else {
    // The end-of-file byte rides along and the next append overwrites it.
    table->record[length] = 0x1A;
    result = disk4write(&table->file, static_cast<int32_t>(offset_of(table, static_cast<int64_t>(count) + 1)),
                        table->record, length + 1);
    // The record buffer must hold record_length + 1 bytes; the extra byte is cleared again after
    // the write.
    table->record[length] = '\0';
  }
  if (result == 0) {
    table->current_record = count + 1;
    table->changed = 0;
    // The cached count is updated only under a lock, as in tbl4record_count.
    if (table->append_locked || table->file_locked) table->header.record_count = count + 1;
  }
  return result;
}

int tbl4append_full(db4table* table) {
  int result = tbl4lock_append(table);
  if (result != 0) return result;
  for (int i = 0; i < table->memo_count; ++i) {
    db4blob_entry& entry = table->memo_entries[i];
    entry.cleared_on_append = 0;
    if (entry.text_length > 0) {
      int32_t block = 0;
      // The memo text is written first and its block number is stored in the field, so the record
      // written later refers to it.
      result = blob4write_entry(&table->memo_file, &block, entry.text, entry.text_length);
      if (result != 0) return result;
      fld4put_day_or_long(entry.field, block);
    }
  }
  table->at_end = 0;
  table->at_beginning = 0;
  table->changed = 0;
  result = tbl4lock_indexes(table);
  if (result != 0) return result;
  // The new record is numbered one past the count read after the append lock was taken.
  table->current_record = tbl4record_count(table) + 1;

  // Every tag takes the new record's key; a refusal takes it out again from
  // the tags served before.
  db4ktag* served = nullptr;
  for (db4ktag* tag = tbl4next_tag(table, nullptr); tag; tag = tbl4next_tag(table, tag)) {
    const int answer = tags4add_record(tag, table->current_record);
    if (answer < 0 || answer == 20 || answer == 50) {
      // The error code is cleared while the key is taken out of each tag already served, newest
      // first, and is restored afterwards.
      const int saved = db4set_error(table->context, 0);
      for (db4ktag* back = served; back; back = tbl4prev_tag(table, back)) {
        const int undo = tags4remove_record(back, table->current_record);
        if (undo < 0) return undo;
      }
      db4set_error(table->context, saved);
      // The append is abandoned: the record is not written, and current_record 0 marks it as new
      // again.
      table->current_record = 0;
      return answer;
    }
    served = tag;
  }
  return tbl4write_new_record(table);
}

int tbl4append_blank(db4table* table) {
  int result = tbl4flush_record(table);
  if (result != 0) return result;
  result = tbl4new_record(table, 0);
  if (result != 0) return result;
  // Spaces fill every field and the deletion flag, so the blank record is not marked deleted.
  std::memset(table->record, ' ', static_cast<size_t>(table->record_length));
  return tbl4append_full(table);
}

int tbl4write_record(db4table* table, int32_t record_number) {
  int result;
  if (table->memo_count > 0) {
    result = blob4lock(table);
    if (result != 0) return result;
  }
  result = tbl4update_keys(table, record_number);
  if (result != 0) return result;
  // A positive answer from a memo write is kept and returned once the data has been written.
  int remembered = 0;
  for (int i = 0; i < table->memo_count; ++i) {
    const int answer = blob4write_field(table->memo_entries[i].field);
    if (answer < 0) return -1;
    if (answer > 0) remembered = answer;
  }
  if (tbl4write_data(table, record_number) < 0) return -1;
  return remembered;
}

int tbl4write_data(db4table* table, int32_t record_number) {
  // Unless the record is already locked, this first releases the append, index and other record
  // locks.
  const int result = tbl4lock_record(table, record_number);
  if (result != 0) return result;
  table->changed = 0;
  table->header_changed = 1;
  if (!reachable(table, record_number, table->record_length)) {
    return db4error(table->context, e4write, table->file.name, nullptr);
  }
  return disk4write(&table->file, static_cast<int32_t>(offset_of(table, record_number)), table->record,
                    table->record_length);
}

int tbl4is_deleted(db4table* table) {
  if (!table) return -1;
  // Any byte other than a space in the flag counts as deleted, although tbl4mark_deleted writes
  // '*'.
  return table->record[0] != ' ' ? 1 : 0;
}

void tbl4mark_deleted(db4table* table) {
  if (!table) return;
  // changed is raised only when the flag actually changes, so marking a record twice causes no
  // extra write.
  if (table->record[0] != '*') table->changed = 1;
  table->record[0] = '*';
}

void tbl4unmark_deleted(db4table* table) {
  if (!table) return;
  if (table->record[0] != ' ') table->changed = 1;
  table->record[0] = ' ';
}

void tbl4blank_record(db4table* table) {
  if (!table) return;
  std::memset(table->record, ' ', static_cast<size_t>(table->record_length));
  table->changed = 1;
}

char* tbl4record_buffer(db4table* table) { return table ? table->record : nullptr; }

int32_t tbl4record_width(db4table* table) { return table ? table->record_length : -1; }
