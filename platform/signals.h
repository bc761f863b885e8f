// Termination signals turned into presses of the form's end button.
#pragma once

namespace platform {

// While it lives, SIGINT, SIGTERM and SIGHUP no longer end the process: each
// one arrives as a byte on fd(), which the front end reads as a press of the
// end button.  One that was ignored at construction stays ignored.  SIGPIPE
// and SIGXFSZ are ignored meanwhile.  The previous handlers come back on
// destruction.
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

}  // namespace platform
