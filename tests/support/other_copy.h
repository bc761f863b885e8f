// Another copy of a program at work, for tests of what two copies do at
// once: a started copy stopped in the middle of its job, or a file held as
// a copy holds it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

namespace testsupport {

// Stops a started program at a point of its run that another thread sees
// (a register simulator's handler), so that a test can look at what the
// program holds while it stands still.
class ProgramStop {
 public:
  // The program to stop, once it is started.
  void Attach(int pid);
  // On the other thread: stops the program (after Attach) and returns once
  // the system shows it stopped.  Only the first call stops it.
  void StopNow();
  // True once StopNow has stopped the program; waits at most ms for it.
  bool WaitStopped(int ms);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int pid_ = -1;
  bool asked_ = false;
  bool stopped_ = false;
};

// A whole-file advisory hold (flock) on a file, as another copy of a
// program takes it, for as long as the object lives.
class FileHold {
 public:
  FileHold(const std::string& path, bool exclusive);
  ~FileHold();
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace testsupport
