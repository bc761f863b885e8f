/*
 * Keeps a table's tags in step with its record buffer and moves the table in a tag's order.
 * tbl4update_keys compares the buffer with the record as stored and runs each tag's key and filter
 * on both. It reaches the stored copy by pointing table->record at it for the duration of one
 * call. Where the results differ, it removes and adds keys, and a refused key puts the stored
 * record's keys back. tbl4move_by_tag first places the tag on the current record, then moves. The
 * other functions select, find and walk tags across the attached indexes in list order, and the
 * selection is kept in both the table's and the index's selected members.
 */
#include "dbf/index/tag4.h"
#include "dbf/conv4.h"
#include "dbf/error4.h"
#include "dbf/lock4.h"
#include "dbf/name4.h"
#include "dbf/record4.h"
#include "dbf/index/expr4.h"
#include "dbf/index/index4.h"
#include <cstring>
#include <string>
#include <vector>

namespace {

// Directory and base name without extension, upper-cased.
std::string index_key(const char* name) {
  const std::string given = name ? name : "";
  std::vector<char> out(given.size() + 1, '\0');
  // Any failure of u4name_piece gives an empty key.
  if (u4name_piece(out.data(), static_cast<int>(out.size()), given.c_str(), 1, 0) != 0) return {};
  return out.data();
}


// A tag's key and whether its filter admits the record in the buffer.
struct tag_entry {
  std::string key;
  bool passes = true;
};

int evaluate(db4table* table, db4ktag* tag, tag_entry* out) {
  char* key = nullptr;
  const int length = e4run_key(tag->key_expression, &key);
  if (length < 0) return length;
  // Copied out because the filter run below, or the next run, overwrites the shared work buffer.
  out->key.assign(key, static_cast<size_t>(length));
  if (tag->filter_expression) {
    // A logical may be any non-zero value: only the context tells a failure.
    const int truth = e4true(tag->filter_expression);
    // Without a filter, passes keeps its default of true.
    if (table->context->error_code < 0) return -1;
    out->passes = truth != 0;
  }
  return 0;
}

// Runs step with the record buffer pointer on the record as stored.
template <typename Step>
int on_old_record(db4table* table, Step step) {
  // The step sees old_record wherever it reads table->record, and the buffer pointer is restored
  // whatever the step answers.
  char* kept = table->record;
  table->record = table->old_record;
  const int result = step();
  table->record = kept;
  return result;
}

bool refused_key(int answer) { return answer < 0 || answer == 20; }

// After a refused key every tag takes the record out with the keys of the
// buffer and in again with those of the record as stored.
int rekey_everywhere(db4table* table, int32_t record_number, int answer) {
  // The error is cleared so the tag calls can run, and restored afterward. The original answer is
  // returned unless a tag call fails.
  const int saved = db4set_error(table->context, 0);
  int result = answer;
  for (db4ktag* tag = tbl4next_tag(table, nullptr); tag; tag = tbl4next_tag(table, tag)) {
    if (tags4remove_record(tag, record_number) < 0 ||
        on_old_record(table, [&] { return tags4add_record(tag, record_number); }) < 0) {
      result = -1;
      break;
    }
  }
  db4set_error(table->context, saved);
  return result;
}

// Reads the record at the tag's position; none there is the end position.
int read_at_tag(db4table* table, db4ktag* tag) {
  const int32_t number = tags4record_number(tag);
  // A record number below 1 means the tag is past its entries.
  if (number < 1) return tbl4go_end(table);
  return tbl4read_record(table, number);
}

}  // namespace

int tbl4update_keys(db4table* table, int32_t record_number) {
  if (!table || table->context->error_code < 0) return -1;
  // The flags are reset before any early return.
  table->at_end = 0;
  table->at_beginning = 0;
  table->changed = 0;
  int result = tbl4lock_record(table, record_number);
  if (result != 0) return result;
  if (table->indexes.count == 0) return 0;
  if (tbl4load_old_record(table, record_number) < 0) return -1;
  // Identical bytes cannot give different keys, so no tag needs work.
  if (std::memcmp(table->old_record, table->record, static_cast<size_t>(table->record_length)) == 0) return 0;
  result = tbl4lock_indexes(table);
  if (result != 0) return result;

  db4context* context = table->context;
  for (db4ktag* tag = tbl4next_tag(table, nullptr); tag; tag = tbl4next_tag(table, tag)) {
    tag_entry now, before;
    if (evaluate(table, tag, &now) < 0) return -1;
    if (on_old_record(table, [&] { return evaluate(table, tag, &before); }) < 0) return -1;
    if (now.passes == before.passes && now.key == before.key) continue;

    // The old key is removed only if the stored record passed, and the new key is added only after
    // a clean removal and only if the buffer passes. A record that newly fails its filter is only
    // removed, and one that newly passes is only added.
    int answer = before.passes ? tags4remove_key(tag, before.key.data(), record_number) : 0;
    if (answer == 0 && now.passes) {
      answer = tags4add_key(tag, now.key.data(), record_number);
      // The new key was refused after the old one was removed, so the old key goes back, with the
      // error cleared so the call can run.
      if (refused_key(answer) && before.passes) {
        const int saved = db4set_error(context, 0);
        const int back = tags4add_key(tag, before.key.data(), record_number);
        db4set_error(context, saved);
        if (back < 0) return -1;
      }
    }
    // The first refusal ends the loop; every tag, the current one included, is then re-keyed to
    // the stored record.
    if (refused_key(answer)) return rekey_everywhere(table, record_number, answer);
  }
  return 0;
}

int tbl4move_by_tag(db4table* table, db4ktag* tag, int32_t count) {
  // A pending change goes to the file (and its keys to the tags) first.
  int result = tbl4flush_record(table);
  if (result != 0) return result;
  db4context* context = table->context;
  // Off the current record, the tag seeks it by the buffer's key, which the flush has just made
  // current.
  if (tags4record_number(tag) != table->current_record) {
    char* key = nullptr;
    if (e4run_key(tag->key_expression, &key) < 0) return -1;
    const int answer = tags4seek(tag, key, table->current_record);
    if (answer < 0) return -1;
    if (answer == 50) return answer;
    if (answer > 0) {
      // Not in the tag: a filter may have left it out.
      if (tag->filter_expression) return read_at_tag(table, tag);
      if (context->report_missing_tag_entry) return db4error(context, e4tag_entry, table->file.name, nullptr);
      return r4no_record;
    }
  } else {
    const int answer = tags4check_position(tag);
    if (answer != 0) return answer;
  }
  const int32_t moved = tags4move(tag, count);
  if (context->error_code < 0) return -1;
  // Asked for 3 forward but moved only 1, the table goes to its end.
  if (count > 0 && moved < count) return tbl4go_end(table);
  if (count < 0 && moved > count) {
    // Before the tag's first entry: on that entry with the beginning flag.
    const int32_t number = tags4record_number(tag);
    if (number >= 1) {
      result = tbl4read_record(table, number);
      if (result != 0) return result;
    }
    table->at_beginning = 1;
    return r4at_start;
  }
  return read_at_tag(table, tag);
}

db4ktag* tbl4selected_tag(db4table* table) {
  if (!table) return nullptr;
  // link is each record's first member, so the address of the selected link is the record's own
  // address.
  auto* index = reinterpret_cast<db4ndx*>(table->indexes.selected);
  return index ? reinterpret_cast<db4ktag*>(index->tags.selected) : nullptr;
}

void tbl4select_tag(db4table* table, db4ktag* tag) {
  // A null tag clears only the table's selection; the index keeps its selected tag.
  if (!tag) {
    table->indexes.selected = nullptr;
    return;
  }
  table->indexes.selected = &tag->index->link;
  tag->index->tags.selected = &tag->link;
}

db4ktag* tbl4default_tag(db4table* table) {
  if (db4ktag* tag = tbl4selected_tag(table)) return tag;
  // With nothing selected, the first tag of the first index is used.
  auto* index = static_cast<db4ndx*>(ring4first(&table->indexes));
  return index ? static_cast<db4ktag*>(ring4first(&index->tags)) : nullptr;
}

db4ktag* tbl4next_tag(db4table* table, db4ktag* tag) {
  if (table->indexes.count == 0) return nullptr;
  auto* index = tag ? tag->index : static_cast<db4ndx*>(ring4first(&table->indexes));
  auto* next = static_cast<db4ktag*>(ring4next(&index->tags, tag));
  // When an index has no further tag, the walk continues with the next index's first tag, passing
  // over indexes with no tags.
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
  // The name is cut to the 11-byte buffer and upper-cased, then compared exactly with each tag's
  // name.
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
    // Both sides go through index_key, so names that differ only in case or extension match.
    if (index_key(index->file_name) == wanted) return index;
  }
  return nullptr;
}

int tbl4flush_indexes(db4table* table) {
  return tbl4each_index(table, [](db4ndx* index) {
    for (auto* tag = static_cast<db4ktag*>(ring4first(&index->tags)); tag;
         tag = static_cast<db4ktag*>(ring4next(&index->tags, tag))) {
      // The first failing flush ends the walk with -1.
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
  // Any non-zero answer from either lock is returned before anything is rebuilt.
  return tbl4each_index(table, [](db4ndx* index) { return ndx4rebuild(index) < 0 ? -1 : 0; });
}
