// Signs that a copy of a program runs: a named flock and a run file, removed even on a kill.
#pragma once
#include <string>
#include <sys/types.h>

namespace platform {

// Tells other programs that a copy runs: an flock held on
// ${XDG_RUNTIME_DIR:-/tmp}/<name>.lock.  Whether another copy holds it is
// not looked at.
class NamedMutex {
 public:
  explicit NamedMutex(const std::string& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  bool owned() const { return owned_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
};

// A file that exists while the program runs.  Created or reused without
// truncation, locked, then truncated and given `text`; a copy that cannot
// lock it (another copy holds it) leaves it alone.  Removed on destruction,
// and by a small watchdog process also when the program is killed.
class RunMarker {
 public:
  RunMarker(const std::string& path, const std::string& text);
  ~RunMarker();
  RunMarker(const RunMarker&) = delete;
  RunMarker& operator=(const RunMarker&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  std::string path_;
  int fd_ = -1;
  int watchdogPipe_ = -1;
  pid_t watchdog_ = -1;
};

}  // namespace platform
