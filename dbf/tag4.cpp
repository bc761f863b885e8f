/*
 * Finds, selects and walks the index tags attached to a table, and runs the index-wide steps of
 * key update, flush and rebuild. Indexes sit in the table's ring and tags in a ring per index. The
 * table's selected index, with that index's selected tag, makes the current tag. Next and previous
 * cross from one index's tags into the neighbouring index's. Indexes are matched by directory and
 * base name without extension; tags are matched by upper-cased name.
 */
#include "dbf/tag4.h"
#include "dbf/conv4.h"
#include "dbf/error4.h"
#include "dbf/index4.h"
#include "dbf/lock4.h"
#include "dbf/name4.h"
#include "dbf/record4.h"
#include <cstring>
#include <string>

namespace {

// Directory and base name without extension, upper-cased.
std::string index_key(const char* name) {
  char out[258] = {};
  if (u4name_piece(out, sizeof out, name ? name : "", 1, 0) != 0) return {};
  return out;
}

}  // namespace

int tbl4update_keys(db4table* table, int32_t record_number) {
  if (!table || table->context->error_code < 0) return -1;
  table->at_end = 0;
  table->at_beginning = 0;
  // The position flags and the change mark are cleared before the lock is tried, so they stay
  // cleared even when the lock fails.
  table->changed = 0;
  int result = tbl4lock_record(table, record_number);
  if (result != 0) return result;
  // With no index attached, the record lock is the whole of the work.
  if (table->indexes.count == 0) return 0;
  // Tags need the expression evaluator for their keys; none can be attached
  // in this build, so an attached index only gets its lock taken.
  if (tbl4load_old_record(table, record_number) < 0) return -1;
  // Identical old and current bytes mean no key can differ, so the indexes are not locked.
  if (std::memcmp(table->old_record, table->record, static_cast<size_t>(table->record_length)) == 0) return 0;
  result = tbl4lock_indexes(table);
  if (result != 0) return result;
  return 0;
}


db4ktag* tbl4selected_tag(db4table* table) {
  if (!table) return nullptr;
  // A table with no selected index has no current tag here; tbl4default_tag then falls back to the
  // first tag of the first index.
  auto* index = reinterpret_cast<db4ndx*>(table->indexes.selected);
  return index ? reinterpret_cast<db4ktag*>(index->tags.selected) : nullptr;
}

void tbl4select_tag(db4table* table, db4ktag* tag) {
  if (!tag) {
    // Only the table's selection is cleared; each index keeps its own selected tag.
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
  // An index with no further tag passes control to the next index's first tag, skipping indexes
  // without tags; past the last index the walk ends in null.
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
  // Mirrors the forward walk, going from an index's first tag back to the previous index's last
  // tag.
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
    // Stored tag names are compared as they are, so a stored name not in upper case is never
    // matched.
    if (std::strcmp(tag->name, wanted) == 0) return tag;
  }
  // An unknown tag is reported only when the context's switch asks for it; null comes back either
  // way.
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
  return tbl4each_index(table, [](db4ndx* index) {
    for (auto* tag = static_cast<db4ktag*>(ring4first(&index->tags)); tag;
         tag = static_cast<db4ktag*>(ring4next(&index->tags, tag))) {
      // The first tag whose flush fails ends this index's loop with -1.
      if (ndx4flush(tag) < 0) return -1;
    }
    return 0;
  });
}

int tbl4rebuild_indexes(db4table* table) {
  // The file lock and then the index locks must both be held before any rebuild; a nonzero lock
  // result returns before any index is touched.
  int result = tbl4lock_file(table);
  if (result != 0) return result;
  result = tbl4lock_indexes(table);
  if (result != 0) return result;
  return tbl4each_index(table, [](db4ndx* index) { return ndx4rebuild(index) < 0 ? -1 : 0; });
}
