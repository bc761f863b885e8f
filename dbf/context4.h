// The table library's per-program context: switches, open tables, pools and error state.
#pragma once
#include "dbf/list4.h"
#include "dbf/mem4.h"
#include <cstdint>

struct db4table;
struct db4io;
struct db4reporters;

// How a file of the library is held against other processes while it is
// open: a whole-file advisory lock, apart from the table layer's record-lock
// bookkeeping.  Shared holds go together; an exclusive one goes alone.
enum db4hold : int32_t { hold4none = 0, hold4shared = 1, hold4exclusive = 2 };

// What the table library keeps for a whole program; one per program.
struct db4context {
  void* owner_window;
  db4list open_tables;       // db4table records, oldest first
  int32_t tuning_value;
  char date_picture[20];
  int32_t buffer_sizes[4];
  int32_t pool_counts[8];    // [4] start and [1] expand count of table_pool

  int32_t report_unknown_field;
  int32_t report_short_read;
  int32_t report_open_failure;
  int32_t report_create_failure;
  int32_t lock_record_on_read;
  int32_t report_missing_tag_entry;
  int32_t report_unknown_tag;
  int32_t keep_existing_files;
  int32_t reserved_switch;
  int32_t open_production_index;

  db4pool* first_pool;       // never made
  db4pool* table_pool;       // made by the first table open
  db4pool* third_pool;       // never made

  // Sticky: negative after a reported failure, 60/70 for an unreported
  // create/open failure, else 0.
  int32_t error_code;

  // The file calls of every table of this context (dbf/io4.h).
  const db4io* io;
  // Where this context's errors are reported (dbf/error4.h): db4init sets
  // the default reporters; replace them after db4init.
  const db4reporters* reporters;
  // The hold the file layer takes on each file it opens (open_hold) and
  // creates (create_hold), db4hold values; db4init sets hold4none.  A file
  // that another process holds against it is not opened or created, and
  // nothing in it changes: a created file is emptied only once it is held.
  int32_t open_hold;
  int32_t create_hold;
};

void db4init(db4context* context);
int db4close_all(db4context* context);
int db4shutdown(db4context* context);
db4table* tbl4find_alias(db4context* context, const char* alias);

// Stores code as the context's error code; gives the previous one.
int db4set_error(db4context* context, int code);
