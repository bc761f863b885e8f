/*
 * Turns SIGINT, SIGTERM and SIGHUP into bytes on a nonblocking self-pipe, and ignores SIGPIPE and
 * SIGXFSZ, each for the lifetime of one object. The pipe's write end and the saved dispositions
 * are file-scope state that the handler, the constructors and the destructors share. As a result,
 * a second SignalPresses alive at the same time would overwrite the first one's saved state.
 */
#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Set by the constructor and the destructor and read by the handler. Because it is a sig_atomic_t,
// the handler sees either -1 or a whole descriptor.
volatile sig_atomic_t writeFd = -1;
struct sigaction previous[3];
bool installed[3];
struct sigaction previousPipe;
struct sigaction previousFileSize;

void OnSignal(int sig) {
  int saved = errno;
  // The signal number itself becomes the byte, so the reader can tell the three signals apart.
  char byte = static_cast<char>(sig);
  if (writeFd >= 0) {
    // A full pipe already holds enough presses.
    [[maybe_unused]] ssize_t n = write(writeFd, &byte, 1);
  }
  // Restoring errno keeps the interrupted code's error intact whatever the handler's write did to
  // it.
  errno = saved;
}

}  // namespace

SignalPresses::SignalPresses() {
  int fds[2];
  // Without a pipe, no handler is installed and fd() stays -1.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readFd_ = fds[0];
  writeFd = fds[1];
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // SA_RESTART lets interrupted system calls resume instead of failing with EINTR.
  sa.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) {
    // Whoever started us ignored it on purpose (nohup, a script's
    // background job): it stays ignored.
    installed[i] = sigaction(kSignals[i], nullptr, &previous[i]) == 0 && previous[i].sa_handler != SIG_IGN;
    if (installed[i]) sigaction(kSignals[i], &sa, nullptr);
  }
}

SignalPresses::~SignalPresses() {
  if (readFd_ < 0) return;
  for (int i = 0; i < 3; ++i)
    if (installed[i]) sigaction(kSignals[i], &previous[i], nullptr);
  // writeFd becomes -1 before the close, so a late signal cannot write to a descriptor number that
  // may be reused.
  int w = writeFd;
  writeFd = -1;
  close(w);
  close(readFd_);
}

WriteFailuresNotFatal::WriteFailuresNotFatal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // The previous dispositions are saved so that the destructor can put them back.
  sigaction(SIGPIPE, &ignore, &previousPipe);
  sigaction(SIGXFSZ, &ignore, &previousFileSize);
}

WriteFailuresNotFatal::~WriteFailuresNotFatal() {
  sigaction(SIGPIPE, &previousPipe, nullptr);
  sigaction(SIGXFSZ, &previousFileSize, nullptr);
}

}  // namespace platform
