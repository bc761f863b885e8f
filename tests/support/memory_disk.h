// A disk in memory with room for one table file, "F.DBF", in the form of the
// table library's file-call table (dbf/io4.h).  Fuzzers use it so that a run
// leaves no files behind:
//
//   context.io = &testsupport::memory_disk_io;   // after db4init
//   testsupport::MemoryFile().assign(...);       // the file's bytes
#pragma once
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dbf/io4.h"

namespace testsupport {

inline constexpr const char memory_file_name[] = "F.DBF";
// The disk holds no more than this: larger writes fail as on a full one.
inline constexpr off_t memory_disk_room = 1 << 20;

inline std::vector<uint8_t>& MemoryFile() {
  static std::vector<uint8_t> bytes;
  return bytes;
}

namespace memory_disk {

constexpr int file_handle = 3;

inline bool bad_handle(int handle) {
  if (handle == file_handle) return false;
  errno = EBADF;
  return true;
}

inline int open(const char* name, int flags, mode_t) {
  if (std::strcmp(name, memory_file_name) != 0) {
    errno = (flags & O_CREAT) != 0 ? EACCES : ENOENT;
    return -1;
  }
  if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
    errno = EEXIST;
    return -1;
  }
  if ((flags & O_TRUNC) != 0) MemoryFile().clear();
  return file_handle;
}

inline int close(int handle) { return bad_handle(handle) ? -1 : 0; }

inline ssize_t pread(int handle, void* buffer, size_t count, off_t offset) {
  if (bad_handle(handle)) return -1;
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  const std::vector<uint8_t>& bytes = MemoryFile();
  const auto size = static_cast<off_t>(bytes.size());
  if (offset >= size) return 0;
  const auto n = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(count), size - offset));
  std::memcpy(buffer, bytes.data() + offset, n);
  return static_cast<ssize_t>(n);
}

inline ssize_t pwrite(int handle, const void* buffer, size_t count, off_t offset) {
  if (bad_handle(handle)) return -1;
  if (offset < 0) {
    errno = EINVAL;
    return -1;
  }
  if (offset + static_cast<off_t>(count) > memory_disk_room) {
    errno = ENOSPC;
    return -1;
  }
  std::vector<uint8_t>& bytes = MemoryFile();
  const auto end = static_cast<size_t>(offset) + count;
  if (end > bytes.size()) bytes.resize(end);
  std::memcpy(bytes.data() + offset, buffer, count);
  return static_cast<ssize_t>(count);
}

inline int fstat(int handle, struct stat* status) {
  if (bad_handle(handle)) return -1;
  *status = {};
  status->st_mode = S_IFREG | 0644;
  status->st_size = static_cast<off_t>(MemoryFile().size());
  return 0;
}

inline int ftruncate(int handle, off_t length) {
  if (bad_handle(handle)) return -1;
  if (length < 0 || length > memory_disk_room) {
    errno = length < 0 ? EINVAL : ENOSPC;
    return -1;
  }
  MemoryFile().resize(static_cast<size_t>(length));
  return 0;
}

inline int refuse_name(const char*) {
  errno = EACCES;
  return -1;
}

inline int refuse_rename(const char*, const char*) {
  errno = EACCES;
  return -1;
}

// Nothing else uses the disk: every hold is granted.
inline int flock(int handle, int) { return bad_handle(handle) ? -1 : 0; }

}  // namespace memory_disk

// Removing and renaming are refused: the one file stays.
inline constexpr db4io memory_disk_io = {memory_disk::open,   memory_disk::close,    memory_disk::pread,
                                         memory_disk::pwrite, memory_disk::fstat,    memory_disk::ftruncate,
                                         memory_disk::refuse_name, memory_disk::refuse_rename,
                                         memory_disk::flock};

}  // namespace testsupport
