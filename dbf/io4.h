// The file-call table the table library does its file I/O through, and the POSIX one.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

struct db4context;

// The system calls through which the table library reaches its files, one
// entry each.  An entry behaves as the call it is named after: -1 with errno
// set on failure, short counts as the system gives them.
//
// db4init points the context's io at io4posix.  To make files fail, copy
// io4posix, replace the entries that should fail and point the context's io
// at the copy (after db4init); a null io means io4posix.
struct db4io {
  int (*open)(const char* name, int flags, mode_t mode);
  int (*close)(int handle);
  ssize_t (*pread)(int handle, void* buffer, size_t count, off_t offset);
  ssize_t (*pwrite)(int handle, const void* buffer, size_t count, off_t offset);
  int (*fstat)(int handle, struct stat* status);
  int (*ftruncate)(int handle, off_t length);
  int (*remove)(const char* name);
  int (*rename)(const char* old_name, const char* new_name);
  int (*flock)(int handle, int operation);
};

// The operating system's own calls.
extern const db4io io4posix;

// The context's table, io4posix for a null context or io.
const db4io& io4of(const db4context* context);
