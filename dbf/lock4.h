// Lock bookkeeping of a table: record locks, the append lock and the file
// lock.  No operating-system lock is taken.
#pragma once
#include "dbf/table4.h"
#include <cstdint>

// Lock ranges start here.
constexpr int32_t lock4base = 1000000000;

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
