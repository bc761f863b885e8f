/*
 * Sets up and tears down the table library's per-program context. db4init zeroes the context and
 * then fills in the default switches, buffer sizes, pool counts, file calls and reporters, so it
 * has to run before any table is created or opened on it. db4close_all closes every table on the
 * open_tables ring. db4shutdown does the same and then releases the pools and the expression work
 * buffer. tbl4find_alias searches that ring by upper-cased alias.
 */
#include "dbf/context4.h"
#include "dbf/close4.h"
#include "dbf/conv4.h"
#include "dbf/error4.h"
#include "dbf/io4.h"
#include "dbf/table4.h"
#include "dbf/index/expr4.h"
#include <cstring>

namespace {
// Per the header, entry 4 is table_pool's start count and entry 1 its expand count: the pool
// starts with 5 tables and grows by 5.
constexpr int32_t start_pool_counts[8] = {10, 5, 5, 10, 5, 10, 5, 10};
constexpr int32_t start_buffer_sizes[4] = {1024, 61440, 4096, 16384};
}  // namespace

void db4init(db4context* context) {
  // After the zeroing, the pools, the ring, error_code and both holds (hold4none) start empty, and
  // strncpy with size - 1 keeps date_picture terminated.
  std::memset(context, 0, sizeof *context);
  pool4reset_lists();
  context->tuning_value = 25;
  std::strncpy(context->date_picture, "MM/DD/YY", sizeof context->date_picture - 1);
  std::memcpy(context->buffer_sizes, start_buffer_sizes, sizeof start_buffer_sizes);
  std::memcpy(context->pool_counts, start_pool_counts, sizeof start_pool_counts);
  context->report_unknown_field = 1;
  context->report_short_read = 1;
  context->report_open_failure = 1;
  context->report_create_failure = 1;
  context->lock_record_on_read = 1;
  context->report_missing_tag_entry = 1;
  context->report_unknown_tag = 1;
  context->keep_existing_files = 1;
  context->reserved_switch = 1;
  context->open_production_index = 1;
  context->io = &io4posix;
  context->reporters = &db4default_reporters();
}

int db4close_all(db4context* context) {
  // The close unlinks its table: take the successor first.
  auto* table = static_cast<db4table*>(ring4first(&context->open_tables));
  while (table) {
    auto* next = static_cast<db4table*>(ring4next(&context->open_tables, table));
    tbl4close(table);
    table = next;
  }
  // tbl4close stores its own result in error_code, so the last table closed decides this result;
  // with no open tables, the code that was already set decides it.
  return context->error_code < 0 ? -1 : 0;
}

int db4shutdown(db4context* context) {
  db4close_all(context);
  pool4release(context->first_pool);
  context->first_pool = nullptr;
  pool4release(context->table_pool);
  context->table_pool = nullptr;
  pool4release(context->third_pool);
  context->third_pool = nullptr;
  e4free_work_buffer();
  return context->error_code;
}

db4table* tbl4find_alias(db4context* context, const char* alias) {
  // A context that is in an error state finds no table.
  if (context->error_code < 0) return nullptr;
  char wanted[12] = {};
  // A null alias counts as empty, and only its first 11 characters are used; the upper-cased copy
  // must match the stored alias byte for byte, so "plu" finds a table whose alias is "PLU".
  std::strncpy(wanted, alias ? alias : "", 11);
  conv4upper(wanted);
  for (auto* table = static_cast<db4table*>(ring4first(&context->open_tables)); table;
       table = static_cast<db4table*>(ring4next(&context->open_tables, table))) {
    if (std::strcmp(table->alias, wanted) == 0) return table;
  }
  return nullptr;
}
