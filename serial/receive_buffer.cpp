/*
 * Keeps received bytes at the front of a fixed vector: Append copies to the end and wakes waiters,
 * Take copies from the start and shifts the rest down, and WaitFor sleeps on arrived_ until the
 * count reaches the caller's number.
 */
#include "serial/receive_buffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

void ReceiveBuffer::Allocate(unsigned size) {
  std::lock_guard<std::mutex> hold(lock_);
  bytes_.assign(size, 0);
  size_ = size;
  count_ = 0;
}

void ReceiveBuffer::Release() {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<unsigned char>().swap(bytes_);
  size_ = 0;
  count_ = 0;
}

unsigned ReceiveBuffer::Append(const unsigned char* bytes, unsigned n) {
  bool reached;
  {
    std::lock_guard<std::mutex> hold(lock_);
    unsigned count = count_;
    // Bytes past the room are dropped: with 2048 bytes of storage and a count of 2000, an append
    // of 100 keeps and returns 48.
    n = std::min(n, unsigned(bytes_.size()) - count);
    if (n > 0) std::memcpy(bytes_.data() + count, bytes, n);
    count_ = count + n;
    unsigned wanted = requested_;
    reached = wanted != 0 && count_ >= wanted;
  }
  if (reached) arrived_.notify_all();
  return n;
}

unsigned ReceiveBuffer::Take(unsigned char* target, unsigned n) {
  std::lock_guard<std::mutex> hold(lock_);
  unsigned count = count_;
  n = std::min(n, count);
  if (n > 0) {
    if (target) std::memcpy(target, bytes_.data(), n);
    // Moves the count - n bytes left to the front, so the next take starts at index 0.
    std::memmove(bytes_.data(), bytes_.data() + n, count - n);
    count_ = count - n;
  }
  return n;
}

void ReceiveBuffer::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  count_ = 0;
}

bool ReceiveBuffer::WaitFor(unsigned n, int ms) {
  std::unique_lock<std::mutex> hold(lock_);
  // A negative ms counts as zero, so the count is tested only once.
  return arrived_.wait_for(hold, std::chrono::milliseconds(std::max(ms, 0)),
                           [&] { return count_ >= n; });
}

void ReceiveBuffer::Signal() {
  unsigned wanted = requested_;
  if (wanted == 0 || count_ < wanted) return;
  // Taking the lock orders this wake-up after a waiter's test of the count.
  { std::lock_guard<std::mutex> hold(lock_); }
  arrived_.notify_all();
}
