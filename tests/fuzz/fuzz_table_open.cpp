// Opens arbitrary bytes as a table file, walks every record reading each
// field by every type, changes the first record and closes.  The table file
// lives in memory: the context's file calls serve it.
#include "dbf/dbf.h"
#include "frame/report.h"
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr const char table_name[] = "F.DBF";
constexpr int table_handle = 3;
// A disk that holds no more than this: larger writes fail as on a full one.
constexpr off_t room = 1 << 20;

std::vector<uint8_t> table_bytes;

bool is_table(const char* name) { return std::strcmp(name, table_name) == 0; }

bool bad_handle(int handle) {
  if (handle == table_handle) return false;
  errno = EBADF;
  return true;
}

int memory_open(const char* name, int flags, mode_t) {
  if (!is_table(name)) {
    errno = (flags & O_CREAT) != 0 ? EACCES : ENOENT;
    return -1;
  }
  if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
    errno = EEXIST;
    return -1;
  }
  if ((flags & O_TRUNC) != 0) table_bytes.clear();
  return table_handle;
}

int memory_close(int handle) { return bad_handle(handle) ? -1 : 0; }

ssize_t memory_pread(int handle, void* buffer, size_t count, off_t offset) {
  if (bad_handle(handle)) return -1;
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  const auto size = static_cast<off_t>(table_bytes.size());
  if (offset >= size) return 0;
  const auto n = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(count), size - offset));
  std::memcpy(buffer, table_bytes.data() + offset, n);
  return static_cast<ssize_t>(n);
}

ssize_t memory_pwrite(int handle, const void* buffer, size_t count, off_t offset) {
  if (bad_handle(handle)) return -1;
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  if (offset + static_cast<off_t>(count) > room) {
    errno = ENOSPC;
    return -1;
  }
  const auto end = static_cast<size_t>(offset) + count;
  if (end > table_bytes.size()) table_bytes.resize(end);
  std::memcpy(table_bytes.data() + offset, buffer, count);
  return static_cast<ssize_t>(count);
}

int memory_fstat(int handle, struct stat* status) {
  if (bad_handle(handle)) return -1;
  *status = {};
  status->st_mode = S_IFREG | 0644;
  status->st_size = static_cast<off_t>(table_bytes.size());
  return 0;
}

int memory_ftruncate(int handle, off_t length) {
  if (bad_handle(handle)) return -1;
  if (length < 0 || length > room) {
    errno = length < 0 ? EINVAL : ENOSPC;
    return -1;
  }
  table_bytes.resize(static_cast<size_t>(length));
  return 0;
}

int memory_remove(const char*) {
  errno = EACCES;
  return -1;
}

int memory_rename(const char*, const char*) {
  errno = EACCES;
  return -1;
}

constexpr db4io memory_io = {memory_open,  memory_close,     memory_pread,  memory_pwrite,
                             memory_fstat, memory_ftruncate, memory_remove, memory_rename};

void Walk(db4context* context) {
  db4table* table = tbl4open(context, table_name);
  if (!table) return;
  const int fields = tbl4field_count(table);
  for (int r = tbl4first(table); r == 0; r = tbl4move(table, 1)) {
    for (int i = 1; i <= fields; ++i) {
      db4field* field = tbl4field_at(table, i);
      if (!field) break;
      fld4get_text(field);
      fld4get_double(field);
      fld4get_long(field);
      fld4get_day_or_long(field);
      fld4is_true(field);
    }
  }
  if (fields > 0 && tbl4first(table) == 0) {
    db4field* field = tbl4field_at(table, 1);
    fld4put_text(field, "FUZZ");
    fld4put_double(field, -12.5);
    fld4put_day_or_long(field, 2455908);
    tbl4move(table, 1);
    tbl4append_blank(table);
  }
  tbl4close(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  table_bytes.assign(data + 1, data + size);
  // One context for the run, as in the programs: its table pool is made
  // once and reused.
  static db4context context;
  static const bool ready = (db4init(&context), context.io = &memory_io, true);
  (void)ready;
  context.error_code = 0;
  // The first byte picks the switches that change the open and the reads.
  context.open_production_index = data[0] & 1;
  context.report_short_read = (data[0] >> 1) & 1;
  context.lock_record_on_read = (data[0] >> 2) & 1;
  try {
    Walk(&context);
  } catch (const SilentAbort&) {
  }
  db4close_all(&context);
  return 0;
}
