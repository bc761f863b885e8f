/*
 * Wraps a nonblocking eventfd. Signal adds 1 to its counter, which makes the descriptor readable,
 * and ClearWake reads the counter back to zero so that waits block again. Both retry on EINTR.
 */
#include "platform/wake_signal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

WakeSignal::WakeSignal() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeSignal::~WakeSignal() {
  if (fd_ >= 0) close(fd_);
}

void WakeSignal::Signal() {
  if (fd_ < 0) return;
  uint64_t one = 1;
  while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void ClearWake(int fd) {
  if (fd < 0) return;
  uint64_t count;
  while (read(fd, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

}  // namespace platform
