/*
 * Opens, creates, reads, writes and closes table files through the context's io table, with
 * optional non-blocking flock holds and 32-bit offsets. The read, write, length and lock calls
 * return e4pending at once when the context holds a negative error code. disk4open and the creates
 * clear the file and reset that code to 0 before they try. Open or create failures that the
 * context does not ask to report store and return the positive r4not_opened or r4not_created.
 * db4reader and db4writer buffer transfers in a caller's buffer aligned to 1024-byte blocks.
 */
#include "dbf/file4.h"
#include "dbf/context4.h"
#include "dbf/error4.h"
#include "dbf/io4.h"
#include "dbf/mem4.h"
#include "dbf/name4.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// A null context never counts as in error.
bool in_error(const db4context* context) { return context != nullptr && context->error_code < 0; }

bool file_in_error(const db4file* file) { return in_error(file->context); }

const char* name_of(const db4file* file) { return file->name ? file->name : ""; }

const db4io& io_of(const db4file* file) { return io4of(file->context); }

// Counts writes, ftruncate calls and replaces for disk4write_count. Relaxed order is used because
// the counter guards no other data.
std::atomic<uint32_t> change_count{0};

void note_change() { change_count.fetch_add(1, std::memory_order_relaxed); }

// Whole transfers at absolute offsets; a short count means end of file or
// failure (-1 when nothing at all could be done).
int64_t read_at(const db4file* file, int64_t offset, void* buffer, int64_t count) {
  if (offset < 0 || count < 0) return -1;
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = io_of(file).pread(file->handle, static_cast<char*>(buffer) + done,
                                        static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? done : -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t write_at(const db4file* file, int64_t offset, const void* buffer, int64_t count) {
  if (offset < 0 || count < 0) return -1;
  note_change();
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = io_of(file).pwrite(file->handle, static_cast<const char*>(buffer) + done,
                                         static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // A failure gives -1 even after part of the data was written, unlike read_at.
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

// Keeps the layer's own copy of the name; -920 (the file closed again) when
// there is no memory for it.
int take_name(db4file* file, const char* name, int copy_name) {
  // Without copy_name, file->name stays the caller's pointer, which must remain valid until the
  // file is closed.
  if (!copy_name) return 0;
  const size_t length = std::strlen(name);
  auto* copy = static_cast<char*>(heap4alloc(static_cast<int>(length + 1)));
  if (copy == nullptr) {
    io_of(file).close(file->handle);
    file->handle = -1;
    return db4error(file->context, e4memory, nullptr);
  }
  u4copy_bounded(copy, name, static_cast<int>(length + 1));
  file->name = copy;
  file->name_owned = 1;
  return 0;
}

// Takes `hold` on an open file without waiting.  False only when another
// process holds the file against it (errno EWOULDBLOCK); where the system
// keeps no such locks the file goes unheld.
bool take_hold(const db4io& io, int handle, int32_t hold) {
  if (hold == hold4none) return true;
  const int operation = (hold == hold4exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  while (io.flock(handle, operation) != 0) {
    if (errno == EINTR) continue;
    // Only EWOULDBLOCK counts as held elsewhere; any other flock failure leaves the file open and
    // unheld.
    return errno != EWOULDBLOCK;
  }
  return true;
}

int empty_file(const db4io& io, int handle) {
  note_change();
  return io.ftruncate(handle, 0);
}

// Closes a handle that is not to be used after all, keeping the errno
// that told why.
void release_handle(const db4io& io, db4file* file) {
  // close may change errno, so it is saved and restored to keep telling why the hold or the
  // emptying failed.
  const int why = errno;
  io.close(file->handle);
  file->handle = -1;
  errno = why;
}

// The create of disk4create and disk4temp; `exclusive` never empties an
// existing file.
int create_file(db4file* file, db4context* context, const char* name, int copy_name, bool exclusive) {
  disk4clear(file, context);
  file->name = name;
  if (in_error(context)) return e4pending;
  context->error_code = 0;

  const db4io& io = io4of(context);
  const bool keep = exclusive || context->keep_existing_files;
  const bool held = context->create_hold != hold4none;
  int flags = O_RDWR | O_CREAT | O_CLOEXEC;
  // A file to be held is emptied only once it is held: one that another
  // process holds is left as it is.
  if (keep)
    flags |= O_EXCL;
  else if (!held)
    flags |= O_TRUNC;
  // O_EXCL makes an existing file a failure instead of opening it, so a kept file is never
  // emptied.
  file->handle = io.open(name, flags, 0666);
  if (file->handle >= 0 && held) {
    // For a held file that is not kept, the hold comes first and the emptying second. A failed
    // hold or truncate closes the handle and counts as an ordinary create failure.
    if (!take_hold(io, file->handle, context->create_hold) || (!keep && empty_file(io, file->handle) != 0))
      release_handle(io, file);
  }
  if (file->handle < 0) {
    file->handle = -1;
    // db4error stores and returns e4create. With reporting off, the positive r4not_created is what
    // disk4temp takes as a cue to try the next name.
    if (context->report_create_failure) return db4error(context, e4create, "File Name:", name, nullptr);
    context->error_code = r4not_created;
    return r4not_created;
  }
  return take_name(file, name, copy_name);
}

}  // namespace

void disk4clear(db4file* file, db4context* context) {
  std::memset(file, 0, sizeof *file);
  file->context = context;
  file->handle = -1;
}

int disk4open(db4file* file, db4context* context, const char* name, int copy_name) {
  disk4clear(file, context);
  file->name = name;
  if (in_error(context)) return e4pending;
  context->error_code = 0;

  const db4io& io = io4of(context);
  // Without O_CREAT, a missing file fails to open.
  file->handle = io.open(name, O_RDWR | O_CLOEXEC, 0);
  if (file->handle >= 0) {
    // A directory opens nowhere as a file.
    struct stat st{};
    if (io.fstat(file->handle, &st) != 0 || S_ISDIR(st.st_mode)) {
      io.close(file->handle);
      file->handle = -1;
    } else if (!take_hold(io, file->handle, context->open_hold)) {
      release_handle(io, file);
    }
  }
  if (file->handle < 0) {
    file->handle = -1;
    if (context->report_open_failure) return db4error(context, e4open, "File Name:", name, nullptr);
    context->error_code = r4not_opened;
    return r4not_opened;
  }
  return take_name(file, name, copy_name);
}

int disk4create(db4file* file, db4context* context, const char* name, int copy_name) {
  return create_file(file, context, name, copy_name, false);
}

// A close failure is reported, but the deletion, the freeing of an owned name and the clearing
// still follow. The result is e4pending whenever the context holds a negative code, including one
// set before the call.
int disk4close(db4file* file) {
  db4context* context = file->context;
  if (file->handle >= 0) {
    const db4io& io = io4of(context);
    if (io.close(file->handle) != 0)
      db4error(context, e4close, file->name ? file->name : "Unknown Name", nullptr);
    if (file->delete_on_close && file->name) u4delete_file(file->name, io);
    if (file->name_owned) heap4free(const_cast<char*>(file->name));
    disk4clear(file, context);
  }
  return in_error(context) ? e4pending : 0;
}

int disk4is_open(const db4file* file) { return file->handle >= 0 ? 1 : 0; }

int32_t disk4length(db4file* file) {
  if (file_in_error(file)) return e4pending;
  struct stat st{};
  // The layer keeps to 32-bit offsets: 2 GiB and more is a failure.
  if (io_of(file).fstat(file->handle, &st) != 0 || st.st_size > INT32_MAX) {
    db4error(file->context, e4length, name_of(file), nullptr);
    return e4length;
  }
  return static_cast<int32_t>(st.st_size);
}

int disk4set_length(db4file* file, int32_t length) {
  if (file_in_error(file)) return e4pending;
  note_change();
  if (length < 0 || io_of(file).ftruncate(file->handle, length) != 0)
    return db4error(file->context, e4set_length, "File Name:", name_of(file), nullptr);
  return 0;
}

int disk4read_error(db4file* file) {
  return db4error(file->context, e4read, "File Name:", name_of(file), nullptr);
}

int disk4read_exact(db4file* file, int32_t offset, void* buffer, int32_t count) {
  if (file_in_error(file)) return e4pending;
  if (count < 0 || read_at(file, offset, buffer, count) != count) return disk4read_error(file);
  return 0;
}

// Returns the bytes read, fewer at end of file. A failure reports e4read and returns 0, the same
// as an empty read.
int32_t disk4read(db4file* file, int32_t offset, void* buffer, int32_t count) {
  if (file_in_error(file)) return e4pending;
  const int64_t got = read_at(file, offset, buffer, count);
  if (got < 0) {
    disk4read_error(file);
    return 0;
  }
  return static_cast<int32_t>(got);
}

int disk4write(db4file* file, int32_t offset, const void* buffer, int32_t count) {
  if (file_in_error(file)) return e4pending;
  if (write_at(file, offset, buffer, count) != count)
    return db4error(file->context, e4write, name_of(file), nullptr);
  return 0;
}

// "TEMP%04ld.TMP" is 12 characters plus a NUL, so a caller's name_buffer needs 13 bytes; a time
// ending in 1234 gives TEMP1236.TMP on the third try. With no buffer the name is copied to the
// heap, because own_name ends with this call.
int disk4temp(db4file* file, db4context* context, char* name_buffer, int delete_on_close) {
  char own_name[16];
  char* name = name_buffer ? name_buffer : own_name;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Successive tries step through the names so that they do not all meet
    // the same one within a second.
    const long number = static_cast<long>((std::time(nullptr) + attempt) % 10000);
    std::snprintf(name, 13, "TEMP%04ld.TMP", number < 0 ? -number : number);

    // With reports off, a name that already exists returns r4not_created and the loop tries the
    // next number.
    const int32_t saved = context->report_create_failure;
    context->report_create_failure = 0;
    const int result = create_file(file, context, name, name_buffer == nullptr, true);
    context->report_create_failure = saved;

    if (result < 0) return e4pending;
    if (result == 0) {
      if (delete_on_close) file->delete_on_close = 1;
      return 0;
    }
  }
  // After 100 failed names the file is left cleared.
  disk4clear(file, context);
  return db4error(context, e4create, "Temporary Working File", nullptr);
}

uint32_t disk4write_count() { return change_count.load(std::memory_order_relaxed); }

// Puts other's contents under file's name. The handles are swapped and both closed, the file at
// file's name is deleted, and other's file is renamed to that name and reopened. The saved fields
// of file are then restored around the new handle.
int disk4replace(db4file* file, db4file* other) {
  note_change();
  const db4file kept = *file;
  const int32_t handle = file->handle;
  file->handle = other->handle;
  other->handle = handle;
  const char* other_name = other->name;
  const bool other_owned = other->name_owned != 0;
  // Both names are disowned before the closes so that neither is freed: kept still needs file's
  // name, and the rename needs other's name.
  file->name_owned = 0;
  other->name_owned = 0;
  other->name = file->name;

  if (disk4close(other) < 0) return e4pending;
  if (disk4close(file) < 0) return e4pending;

  const db4io& io = io4of(kept.context);
  u4delete_file(kept.name, io);
  const int renamed = u4rename_file(other_name, kept.name, io);
  if (other_owned) heap4free(const_cast<char*>(other_name));
  if (renamed < 0) return e4pending;

  // The reopen uses the context's open_hold. kept.name is not copied, because the restore below
  // brings back file's own ownership of it.
  if (disk4open(file, kept.context, kept.name, 0) != 0) return e4pending;
  const int32_t reopened = file->handle;
  *file = kept;
  file->handle = reopened;
  return 0;
}

namespace {

// Usable buffer size: a multiple of 1024 below 64 KiB.  Less than 1024
// leaves no buffer at all.
int32_t usable_size(int32_t size) { return size & 0xFC00; }

}  // namespace

void disk4reader_init(db4reader* reader, db4file* file, int32_t position, char* buffer, int32_t size) {
  std::memset(reader, 0, sizeof *reader);
  reader->file = file;
  reader->position = position;
  reader->size = usable_size(size);
  reader->buffer = reader->size > 0 ? buffer : nullptr;
  // The first transfer ends at a 1024-byte boundary: with size 4096 at position 1500 it reads 4096
  // - 476 = 3620 bytes, up to 5120, and later transfers are full size. A size under 1024 (size &
  // 0xFC00 is 0) leaves no buffer.
  reader->next_transfer = reader->size - (position & 1023);
}

int32_t disk4reader_read(db4reader* reader, void* buffer, int32_t count) {
  db4file* file = reader->file;
  if (file_in_error(file)) return e4pending;
  if (count <= 0) return 0;
  if (reader->buffer == nullptr) {
    const int32_t got = disk4read(file, reader->position, buffer, count);
    reader->position += got;
    return got;
  }
  auto* out = static_cast<char*>(buffer);
  int32_t total = 0;
  for (;;) {
    if (reader->left == 0) {
      const int64_t got = read_at(file, reader->position, reader->buffer, reader->next_transfer);
      // A failed refill returns 0, even when bytes were already copied.
      if (got < 0) {
        disk4read_error(file);
        return 0;
      }
      reader->got = reader->left = static_cast<int32_t>(got);
      reader->position += static_cast<int32_t>(got);
      reader->next_transfer = reader->size;
    }
    // got is the size of the last transfer and left the part still unread, so the unread bytes
    // start at got - left.
    const char* unread = reader->buffer + (reader->got - reader->left);
    if (count <= reader->left) {
      std::memcpy(out, unread, static_cast<size_t>(count));
      reader->left -= count;
      return total + count;
    }
    // A refill that brought nothing is end of file, and the bytes copied so far are returned.
    if (reader->left == 0) return total;  // end of the file
    std::memcpy(out, unread, static_cast<size_t>(reader->left));
    out += reader->left;
    count -= reader->left;
    total += reader->left;
    reader->left = 0;
    if (file_in_error(file)) return 0;
  }
}

int disk4reader_read_exact(db4reader* reader, void* buffer, int32_t count) {
  const int32_t got = disk4reader_read(reader, buffer, count);
  if (got == e4pending && file_in_error(reader->file)) return e4pending;
  // A short count, end of file included, is reported as e4read.
  if (got != count) return disk4read_error(reader->file);
  return 0;
}

void disk4writer_init(db4writer* writer, db4file* file, int32_t position, char* buffer, int32_t size) {
  std::memset(writer, 0, sizeof *writer);
  writer->file = file;
  writer->position = position;
  writer->size = usable_size(size);
  writer->buffer = writer->size > 0 ? buffer : nullptr;
  // chunk is the size of the current fill and space what is still free in it; the first chunk ends
  // at a 1024-byte boundary, as in disk4reader_init.
  writer->chunk = writer->space = writer->size - (position & 1023);
}

// Buffered bytes reach the file only here. A failed write returns and leaves buffer, position and
// space unchanged.
int disk4writer_flush(db4writer* writer) {
  if (writer->buffer == nullptr) return 0;
  const int32_t filled = writer->chunk - writer->space;
  if (filled > 0) {
    const int result = disk4write(writer->file, writer->position, writer->buffer, filled);
    if (result != 0) return result;
  }
  writer->position += filled;
  writer->chunk = writer->space = writer->size;
  return 0;
}

int disk4writer_write(db4writer* writer, const void* bytes, int32_t count) {
  if (file_in_error(writer->file)) return e4pending;
  if (writer->buffer == nullptr) {
    const int result = disk4write(writer->file, writer->position, bytes, count);
    // The position moves on even when the write failed.
    writer->position += count;
    return result;
  }
  if (count < 0) return db4error(writer->file->context, e4write, name_of(writer->file), nullptr);
  auto* in = static_cast<const char*>(bytes);
  for (;;) {
    if (writer->space == 0 && disk4writer_flush(writer) != 0) return e4pending;
    char* free_part = writer->buffer + (writer->chunk - writer->space);
    // A write that exactly fills the chunk returns with space 0; the flush comes with the next
    // write or an explicit flush.
    if (count <= writer->space) {
      std::memcpy(free_part, in, static_cast<size_t>(count));
      writer->space -= count;
      return 0;
    }
    std::memcpy(free_part, in, static_cast<size_t>(writer->space));
    in += writer->space;
    count -= writer->space;
    writer->space = 0;
  }
}

// Writes count copies of byte in 512-byte pieces; a count of 0 or less writes nothing and returns
// 0.
int disk4writer_repeat(db4writer* writer, int32_t count, char byte) {
  char block[512];
  std::memset(block, byte, sizeof block);
  int result = 0;
  while (count > 0) {
    const int32_t part = count < 512 ? count : 512;
    result = disk4writer_write(writer, block, part);
    if (result < 0) return e4pending;
    count -= part;
  }
  return result;
}

// No range is locked; like disk4unlock, this only reports a pending error.
int disk4lock(db4file* file, int32_t, int32_t) { return file_in_error(file) ? e4pending : 0; }

int disk4unlock(db4file* file, int32_t, int32_t) { return file_in_error(file) ? e4pending : 0; }
