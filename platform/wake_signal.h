// A wake-up that a worker thread sends to the waits of the window's thread.
#pragma once

namespace platform {

// A signal from a worker thread to the waits of the window's thread: input
// for the job has arrived outside the messages (bytes on the serial port).
// Installed with SetInputWake, it ends the message waits when it fires.
class WakeSignal {
 public:
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // From any thread; cheap while nobody has cleared the last one.
  void Signal();
  // Readable while signalled; -1 when none could be made.
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// Empties a fired wake descriptor, so the next wait blocks again.
void ClearWake(int fd);

}  // namespace platform
