// Records of a table: counting, moving, reading, writing, appending and deletion marks.
#pragma once
#include "dbf/table4.h"
#include <cstdint>

// Records are addressed by number, in file order.  The count is never taken
// from the header: (file length - header length) / record length.

int32_t tbl4record_count(db4table* table);
int32_t tbl4record_offset(db4table* table, int32_t record_number);
int32_t tbl4current_record(db4table* table);
int tbl4at_end(db4table* table);
int tbl4at_start(db4table* table);

// 0 on a record, 3 end position, 4 moved before the first record, 5 record
// not in the file in full, negative after a reported failure.
int tbl4first(db4table* table);
int tbl4last(db4table* table);
int tbl4move(db4table* table, int32_t count);
int tbl4go_end(db4table* table);
int tbl4read_record(db4table* table, int32_t record_number);
int tbl4load_record(db4table* table, int32_t record_number);
int tbl4read_raw(db4table* table, int32_t record_number, char* buffer);
int tbl4load_old_record(db4table* table, int32_t record_number);

// Writes a pending change of the current record, or drops it when the table
// stands on no record.
int tbl4flush_record(db4table* table);
int tbl4flush(db4table* table);

// A new record starts as a copy of the record buffer.
int tbl4new_record(db4table* table, int reread);
int tbl4write_new_record(db4table* table);
int tbl4append_full(db4table* table);
int tbl4append_blank(db4table* table);
int tbl4write_record(db4table* table, int32_t record_number);
int tbl4write_data(db4table* table, int32_t record_number);

int tbl4is_deleted(db4table* table);
void tbl4mark_deleted(db4table* table);
void tbl4unmark_deleted(db4table* table);
void tbl4blank_record(db4table* table);
char* tbl4record_buffer(db4table* table);
int32_t tbl4record_width(db4table* table);
