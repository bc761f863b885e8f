// The table layer's tag and index access: key updates, tag selection and
// walks over the attached indexes.
#pragma once
#include "dbf/table4.h"
#include "dbf/index/index4.h"
#include <cstdint>

int tbl4update_keys(db4table* table, int32_t record_number);
// tbl4move in the order of the tag.
int tbl4move_by_tag(db4table* table, db4ktag* tag, int32_t count);

db4ktag* tbl4selected_tag(db4table* table);
void tbl4select_tag(db4table* table, db4ktag* tag);
db4ktag* tbl4default_tag(db4table* table);
db4ktag* tbl4next_tag(db4table* table, db4ktag* tag);
db4ktag* tbl4prev_tag(db4table* table, db4ktag* tag);
db4ktag* tbl4tag_by_name(db4table* table, const char* name);
db4ndx* tbl4index_by_name(db4table* table, const char* name);
int tbl4flush_indexes(db4table* table);
int tbl4rebuild_indexes(db4table* table);

// Visits the attached indexes in list order; a non-zero answer ends the walk
// and is the result.
template <typename Visit>
int tbl4each_index(db4table* table, Visit visit) {
  for (auto* index = static_cast<db4ndx*>(ring4first(&table->indexes)); index;
       index = static_cast<db4ndx*>(ring4next(&table->indexes, index))) {
    const int result = visit(index);
    if (result != 0) return result;
  }
  return 0;
}
