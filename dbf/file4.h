// The table library's file layer: open files, buffered sequential reads and writes, range locks.
#pragma once
#include <cstdint>

struct db4context;

// One open file of the table library.  A closed record has handle -1.
struct db4file {
  const char* name;        // the caller's text, or the layer's own copy
  db4context* context;     // switches and error reports
  int32_t handle;
  uint8_t delete_on_close;
  uint8_t name_owned;
};

// Sequential read buffer; transfers end on 1024-byte file boundaries.
struct db4reader {
  db4file* file;
  int32_t position;        // where the next transfer from the file starts
  char* buffer;            // null: unbuffered
  int32_t next_transfer;
  int32_t size;
  int32_t got;
  int32_t left;
};

// Sequential write buffer; transfers end on 1024-byte file boundaries.
struct db4writer {
  db4file* file;
  int32_t position;        // where the next transfer to the file starts
  char* buffer;            // null: unbuffered
  int32_t size;
  int32_t chunk;
  int32_t space;
};

// A closed record bound to a context (what open, create and close leave).
void disk4clear(db4file* file, db4context* context);

// While the context's error code is negative these return -1 at once:
// open, create, length, set length, reads, writes, lock and unlock.
// Open and create hold the file as the context's open_hold and create_hold
// ask.  A file that another process holds against that fails as one that
// cannot be opened or created, with errno left at EWOULDBLOCK.
int disk4open(db4file* file, db4context* context, const char* name, int copy_name);
int disk4create(db4file* file, db4context* context, const char* name, int copy_name);
int disk4close(db4file* file);
int disk4is_open(const db4file* file);
int32_t disk4length(db4file* file);
int disk4set_length(db4file* file, int32_t length);
int disk4read_exact(db4file* file, int32_t offset, void* buffer, int32_t count);
int32_t disk4read(db4file* file, int32_t offset, void* buffer, int32_t count);
int disk4read_error(db4file* file);
int disk4write(db4file* file, int32_t offset, const void* buffer, int32_t count);
// Goes up with every change this process makes to any file of the layer
// (writes, set length, replace): bytes read before it changed may be stale.
uint32_t disk4write_count();
// A new file "TEMP" + four digits + ".TMP" in the current directory, never
// one that exists.  name_buffer (13 bytes or more) receives the name and
// stays the file's name; null keeps a copy in the file record.
int disk4temp(db4file* file, db4context* context, char* name_buffer, int delete_on_close);
int disk4replace(db4file* file, db4file* other);

void disk4reader_init(db4reader* reader, db4file* file, int32_t position, char* buffer, int32_t size);
int32_t disk4reader_read(db4reader* reader, void* buffer, int32_t count);
int disk4reader_read_exact(db4reader* reader, void* buffer, int32_t count);

void disk4writer_init(db4writer* writer, db4file* file, int32_t position, char* buffer, int32_t size);
int disk4writer_write(db4writer* writer, const void* bytes, int32_t count);
int disk4writer_repeat(db4writer* writer, int32_t count, char byte);
int disk4writer_flush(db4writer* writer);

// Byte-range locks are bookkeeping only: no system lock is taken.
int disk4lock(db4file* file, int32_t offset, int32_t length);
int disk4unlock(db4file* file, int32_t offset, int32_t length);
