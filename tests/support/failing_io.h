// File calls that fail as a disk rarely does, in the form of the entries of
// the table library's file-call table (dbf/io4.h):
//
//   db4io io = io4posix;
//   io.pwrite = testsupport::DiskFull;
//   context.io = &io;   // after db4init; io must outlive the tables
#pragma once
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

namespace testsupport {

// Every write fails: the disk is full.
inline ssize_t DiskFull(int, const void*, size_t, off_t) {
  errno = ENOSPC;
  return -1;
}

// A disk with room for the first `room` bytes of a file: a write across that
// point stops short, one beyond it fails as on a full disk.
template <off_t room>
ssize_t DiskOf(int handle, const void* buffer, size_t count, off_t offset) {
  if (offset >= room) return DiskFull(handle, buffer, count, offset);
  return ::pwrite(handle, buffer, std::min(count, static_cast<size_t>(room - offset)), offset);
}

// A write that takes nothing and tells no error.
inline ssize_t Stalled(int, const void*, size_t, off_t) { return 0; }

// Writes at most three bytes a call and leaves the rest to the caller.
inline ssize_t Trickle(int handle, const void* buffer, size_t count, off_t offset) {
  return ::pwrite(handle, buffer, std::min<size_t>(count, 3), offset);
}

// Every open fails: no handles left.
inline int NoHandles(const char*, int, mode_t) {
  errno = EMFILE;
  return -1;
}

// The file that RefuseWriting keeps from being opened for writing.
inline std::string& RefusedName() {
  static std::string name;
  return name;
}

// Refuses write access to RefusedName() only, as the system does for a
// read-only file; every other open goes through.
inline int RefuseWriting(const char* name, int flags, mode_t mode) {
  if (RefusedName() == name && (flags & O_ACCMODE) != O_RDONLY) {
    errno = EACCES;
    return -1;
  }
  return ::open(name, flags, mode);
}

// While it lives, no regular file of this process can grow, also for root:
// the file size limit is 0 and SIGXFSZ is ignored, so such a write fails
// with EFBIG.  Keep it around the call under test only.
class FilesCannotGrow {
 public:
  FilesCannotGrow() {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    rlimit none = before_;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~FilesCannotGrow() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }
  FilesCannotGrow(const FilesCannotGrow&) = delete;
  FilesCannotGrow& operator=(const FilesCannotGrow&) = delete;

 private:
  rlimit before_{};
  void (*signal_)(int) = SIG_DFL;
};

}  // namespace testsupport
