#include "platform/process_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace platform {

NamedMutex::NamedMutex(const std::string& name) {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  std::string path = (dir && *dir ? std::string(dir) : std::string("/tmp")) + "/" + name + ".lock";
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0) owned_ = flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

NamedMutex::~NamedMutex() {
  if (fd_ >= 0) close(fd_);
}

namespace {

// The watchdog waits for the end of the pipe, which comes when the program
// closes it or dies in any way, and then removes the marker unless a new
// copy holds it already.  Only system calls here: it is a forked copy of a
// process that may have threads.
[[noreturn]] void Watchdog(int readFd, const char* path) {
  setsid();
  signal(SIGINT, SIG_IGN);
  signal(SIGTERM, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  // Nothing of the program's may stay open here: the marker's lock
  // and the mutex must go with the program.
  for (int fd = 0; fd < readFd; ++fd) close(fd);
  close_range(static_cast<unsigned>(readFd) + 1, ~0U, 0);
  char byte;
  for (;;) {
    ssize_t n = read(readFd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  // The end of the pipe can be seen before the dead program's lock on the
  // marker is gone: the kernel releases a dying process's files in no set
  // order.  A while of retries tells that apart from a new copy holding it.
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        unlink(path);
        break;
      }
      timespec pause{0, 10 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    close(fd);
  }
  _exit(0);
}

}  // namespace

RunMarker::RunMarker(const std::string& path, const std::string& text) : path_(path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return;
  }
  fd_ = fd;
  // The watchdog comes first: once the text is there, a kill must not be
  // able to leave the marker behind.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) == 0) {
    pid_t pid = fork();
    if (pid == 0) Watchdog(fds[0], path_.c_str());
    close(fds[0]);
    if (pid < 0) {
      close(fds[1]);
    } else {
      watchdog_ = pid;
      watchdogPipe_ = fds[1];
    }
  }
  if (ftruncate(fd_, 0) == 0 && !text.empty()) {
    [[maybe_unused]] ssize_t n = write(fd_, text.data(), text.size());
  }
}

RunMarker::~RunMarker() {
  if (fd_ >= 0) {
    unlink(path_.c_str());
    close(fd_);
  }
  if (watchdogPipe_ >= 0) close(watchdogPipe_);
  if (watchdog_ > 0) {
    while (waitpid(watchdog_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace platform
