/*
 * Freezes a started program at a moment another thread picks, and holds a file with flock as a
 * second copy would. Attach publishes the pid, and StopNow waits up to 30 s for it, sends SIGSTOP
 * and polls /proc until the state letter is 'T'. WaitStopped waits on the same condition variable
 * for that result, with one mutex guarding pid, asked and stopped flags.
 */
#include "tests/support/other_copy.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace testsupport {

namespace {

// The state letter of /proc/<pid>/stat: 'T' for a stopped process.
char ProcessState(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The last ')' ends the command name, which may itself hold ')' or spaces; the state letter
  // follows ") ".
  const size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() ? line[end + 2] : '?';
}

}  // namespace

void ProgramStop::Attach(int pid) {
  std::lock_guard<std::mutex> lock(mutex_);
  pid_ = pid;
  changed_.notify_all();
}

void ProgramStop::StopNow() {
  int pid;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Set before waiting, so a second call returns at once even while the first still waits.
    if (asked_) return;
    asked_ = true;
    if (!changed_.wait_for(lock, std::chrono::seconds(30), [this] { return pid_ > 0; })) return;
    pid = pid_;
  }
  if (kill(pid, SIGSTOP) != 0) return;
  // The stop takes effect as the program next leaves the system; it is
  // seen in /proc then.
  for (int look = 0; look < 10000 && ProcessState(pid) != 'T'; ++look) {
    // Up to 10000 pauses of 1 ms, about ten seconds.
    timespec pause{0, 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  stopped_ = ProcessState(pid) == 'T';
  changed_.notify_all();
}

bool ProgramStop::WaitStopped(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_; });
}

FileHold::FileHold(const std::string& path, bool exclusive) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // LOCK_NB keeps the constructor from blocking: a conflicting hold elsewhere leaves held() false.
  if (fd_ >= 0) held_ = flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

FileHold::~FileHold() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace testsupport
