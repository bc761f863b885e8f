// Open tables and their fields: the records the library keeps, creating, opening, field look-up.
#pragma once
#include "dbf/context4.h"
#include "dbf/file4.h"
#include "dbf/list4.h"
#include <cstdint>
#include <string>

// One entry of the field list handed to table creation; an entry with a
// null name ends the list.  Also the row form of the programs' job layouts.
struct db4field_info {
  const char* name;
  char type;
  int16_t length;
  int16_t decimals;
};

struct db4table;
struct db4blob_entry;

// One field of an open table.
struct db4field {
  char name[11];           // as stored in the descriptor, NUL-ended
  int32_t length;          // bytes in the record
  int32_t decimals;        // 'N' and 'F' only, else 0
  int32_t type;            // upper-case type letter
  int32_t offset;          // first byte in the record buffer (1 for the first field)
  db4table* table;
  db4blob_entry* memo_entry;  // 'M' fields only
};

// One per 'M' field; the memo entry points own its meaning.
struct db4blob_entry {
  int32_t cleared_on_append;
  int32_t opened;
  char* text;
  int32_t text_length;
  int32_t spare;
  db4field* field;
};

// Header bytes 0-9 as read at open.  record_count is the count cache while
// the table is open: -1 when not counted.
struct db4header {
  uint8_t version;
  uint8_t date[3];
  int32_t record_count;
  uint16_t header_length;
};

// One open table: a unit of the context's table pool, zero-filled when taken.
struct db4table {
  db4link link;            // membership in open_tables
  db4header header;
  char* old_record;        // record as read under a record lock
  char* record;            // current record, record_length bytes and a NUL
  int32_t record_length;   // deletion byte included
  int32_t changed;
  int32_t current_record;  // -1 after open, 0 new record, count + 1 at the end
  int32_t old_record_number;
  db4file file;
  char alias[11];
  uint8_t old_record_valid;
  db4context* context;
  uint16_t production_index_word;  // header bytes 28-29
  db4field* fields;
  int32_t field_count;
  db4blob_entry* memo_entries;
  int32_t memo_count;
  int32_t lock_slot;
  int32_t* locked_records;
  int32_t locked_capacity;
  int32_t locked_count;
  int32_t file_locked;
  int32_t append_locked;
  int32_t header_changed;
  db4list indexes;         // stays empty: no index is ever attached
  int32_t at_beginning;
  int32_t at_end;
  db4file memo_file;       // stays closed
  // Records read ahead while the table is read in file order.  The buffer
  // holds ahead_count whole records from ahead_first on, as they were
  // when disk4write_count() was ahead_writes.
  char* ahead;
  int32_t ahead_first;
  int32_t ahead_count;
  uint32_t ahead_writes;
};

// Writes a new table file from the field list and opens it.  tags must be
// null (no index can be made); a non-null value gives null after the create.
db4table* tbl4create(db4context* context, const char* name, const db4field_info* fields,
                     const void* tags);
db4table* tbl4open(db4context* context, const char* name);
// The file those two use for a table called `name`: "DBF" added unless it
// has an extension, the file part upper-cased.  Empty after the severe
// error for a name the system would not take.
std::string tbl4file_name(const char* name);

// 1-based number of the named field (case and trailing blanks ignored), -1.
int tbl4field_number(db4table* table, const char* name);
db4field* tbl4field_by_name(db4table* table, const char* name);
// The field named `name` (fld4same_name), or null; an unknown name is never
// reported, whatever the switch.  Null too for a null table or name and
// while the context holds a negative code.
db4field* tbl4find_field(db4table* table, const char* name);
// Field 1..field_count, null outside that range.
db4field* tbl4field_at(db4table* table, int number);
int tbl4field_count(db4table* table);

const char* tbl4alias(db4table* table);
void tbl4set_alias(db4table* table, char* alias);
