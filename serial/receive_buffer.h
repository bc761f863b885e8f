// The serial port's receive buffer, shared by the reader thread and the window's thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

// The port's receive buffer: the reader thread appends at the end, the
// window's thread takes from the start.  A caller may wait until a count of
// bytes is buffered; the wait ends only when the count is really there.
class ReceiveBuffer {
 public:
  // Storage of size bytes, empty; Release frees it (size 0).
  void Allocate(unsigned size);
  void Release();

  unsigned Size() const { return size_; }
  // Read without the lock: only the reader makes it grow.
  unsigned Count() const { return count_; }
  unsigned Room() const { return size_ - count_; }

  // Appends what fits (the rest is refused, the count of appended bytes is
  // returned) and wakes a waiter whose count is reached.
  unsigned Append(const unsigned char* bytes, unsigned n);
  // Takes up to n bytes from the start into target (null: discards them).
  unsigned Take(unsigned char* target, unsigned n);
  void Clear();

  // The count a waiter wants; kept after the wait ends.
  void SetRequested(unsigned n) { requested_ = n; }
  unsigned Requested() const { return requested_; }
  // True as soon as at least n bytes are buffered, false after ms passed.
  bool WaitFor(unsigned n, int ms);
  // Wakes a waiter whose count is reached.
  void Signal();

 private:
  mutable std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<unsigned char> bytes_;
  std::atomic<unsigned> size_{0};
  std::atomic<unsigned> count_{0};
  std::atomic<unsigned> requested_{0};
};
