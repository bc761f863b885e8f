#include "dbf/io4.h"
#include "dbf/context4.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace {

// open takes its mode through varargs: no plain address to take.
int system_open(const char* name, int flags, mode_t mode) { return ::open(name, flags, mode); }

}  // namespace

const db4io io4posix = {system_open, ::close,     ::pread,     ::pwrite, ::fstat,
                         ::ftruncate, std::remove, std::rename, ::flock};

const db4io& io4of(const db4context* context) {
  return context != nullptr && context->io != nullptr ? *context->io : io4posix;
}
