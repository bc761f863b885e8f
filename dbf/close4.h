#pragma once
#include "dbf/table4.h"
#include "dbf/index4.h"
#include <cstdint>

// Lock ranges of the bookkeeping (no operating-system lock is taken).
constexpr int32_t lock4base = 1000000000;

// Writes what is pending, refreshes the header after record writes, releases
// every lock and resource and gives the table record back.  Never stops
// early; returns the code of the last failure, else the code that stood in
// the context before the close.
int tbl4close(db4table* table);
// Rewrites header bytes 1-3 (date_flag) and 4-7 (count_flag) of the file.
int tbl4update_header(db4table* table, int date_flag, int count_flag);

int tbl4lock_record(db4table* table, int32_t record_number);
int tbl4lock_append(db4table* table);
int tbl4lock_file(db4table* table);
int tbl4lock_group(db4table* table, const int32_t* record_numbers, int count);
int tbl4lock_indexes(db4table* table);
int tbl4file_locked(db4table* table);
int tbl4append_locked(db4table* table);
int tbl4record_locked(db4table* table, int32_t record_number);

int tbl4unlock(db4table* table);
int tbl4unlock_data(db4table* table);
int tbl4unlock_append(db4table* table);
int tbl4unlock_file(db4table* table);
int tbl4unlock_records(db4table* table);
int tbl4unlock_indexes(db4table* table);

int tbl4update_keys(db4table* table, int32_t record_number);

db4ktag* tbl4selected_tag(db4table* table);
void tbl4select_tag(db4table* table, db4ktag* tag);
db4ktag* tbl4default_tag(db4table* table);
db4ktag* tbl4next_tag(db4table* table, db4ktag* tag);
db4ktag* tbl4prev_tag(db4table* table, db4ktag* tag);
db4ktag* tbl4tag_by_name(db4table* table, const char* name);
db4ndx* tbl4index_by_name(db4table* table, const char* name);
int tbl4flush_indexes(db4table* table);
int tbl4rebuild_indexes(db4table* table);
