// Termination signals turned into presses of the form's end button.
#pragma once

namespace platform {

// While it lives, SIGINT, SIGTERM and SIGHUP no longer end the process: each
// one arrives as a byte on fd(), which the front end reads as a press of the
// end button.  One that was ignored at construction stays ignored.  The
// previous handlers come back on destruction.
class SignalPresses {
 public:
  SignalPresses();
  ~SignalPresses();
  SignalPresses(const SignalPresses&) = delete;
  SignalPresses& operator=(const SignalPresses&) = delete;
  int fd() const { return readFd_; }

 private:
  int readFd_ = -1;
};

// While it lives, a write that cannot be done fails instead of ending the
// process: SIGPIPE (a reader that went away, as a closed pipe on standard
// output) and SIGXFSZ (a file that would pass the file-size limit, ulimit
// -f: EFBIG as on a full disk) are ignored.  Made before the program writes
// anything, its run marker included.
class WriteFailuresNotFatal {
 public:
  WriteFailuresNotFatal();
  ~WriteFailuresNotFatal();
  WriteFailuresNotFatal(const WriteFailuresNotFatal&) = delete;
  WriteFailuresNotFatal& operator=(const WriteFailuresNotFatal&) = delete;
};

}  // namespace platform
