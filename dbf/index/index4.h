// Index files and their tags: records and entry points, stubs in this build.
#pragma once
#include "dbf/list4.h"
#include <climits>
#include <cstdint>

// Index and tag entry points.  The table layer is written for tables with
// index files; this build has none, so every entry point answers at once and
// nothing is ever attached, opened or written.

struct db4table;
struct db4expr;

// An attached index file with its tags.
struct db4ndx {
  db4link link;          // in the table's index list
  db4list tags;          // db4ktag; selected member = selected tag
  uint8_t keep_open;
  uint8_t locked;
  char file_name[PATH_MAX];
};

// One tag of an index.
struct db4ktag {
  db4link link;          // in the index's tag list
  db4expr* key_expression;
  db4expr* filter_expression;  // may be null
  db4ndx* index;
  char name[11];
};

// Index module.
db4ndx* ndx4open(db4table* table, const char* name);
db4ndx* ndx4create(db4table* table, const char* name, const void* tags);
int ndx4close(db4ndx* index);
int ndx4lock(db4ndx* index);
int ndx4unlock(db4ndx* index);
int ndx4rebuild(db4ndx* index);
int ndx4flush(db4ktag* tag);

// Tag module.
int tags4first(db4ktag* tag);
int tags4last(db4ktag* tag);
int tags4at_end(db4ktag* tag);
int32_t tags4record_number(db4ktag* tag);
int tags4seek(db4ktag* tag, const char* key, int32_t record_number);
int tags4check_position(db4ktag* tag);
int32_t tags4move(db4ktag* tag, int32_t count);
int tags4flush(db4ktag* tag);
int tags4add_record(db4ktag* tag, int32_t record_number);
int tags4remove_record(db4ktag* tag, int32_t record_number);
int tags4add_key(db4ktag* tag, const char* key, int32_t record_number);
int tags4remove_key(db4ktag* tag, const char* key, int32_t record_number);
