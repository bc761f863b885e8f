/*
 * Plays a scripted serial peer on a pseudo-terminal. Each step holds the bytes expected from the
 * program, a reply, and an optional second reply sent after a delay. Play replaces the script and
 * starts a serve thread; Stop joins it, and the destructor calls Stop. The thread appends what it
 * reads to both a full record and a pending buffer, matches the pending bytes against the steps in
 * order, and writes the replies after releasing the lock. The accessors read the shared state
 * under the same mutex.
 */
#include "tests/quarnel_link/scripted_register.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace scripted {

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Builds a program-side frame: STX, the text, the end byte, then a check that XORs the end byte
// with each text byte. STX is left out of the check; for example "A" (0x41) with end 0x03 gives a
// check of 0x42.
Bytes PcFrame(const std::string& text, uint8_t end) {
  Bytes b{0x02};
  uint8_t check = end;
  for (char c : text) {
    b.push_back(static_cast<uint8_t>(c));
    check ^= static_cast<uint8_t>(c);
  }
  b.push_back(end);
  b.push_back(check);
  return b;
}

// Builds a register-side frame with a fixed header after STX. The check XORs every byte after STX
// up to and including the end byte, and a nonzero checkDelta makes that check wrong.
Bytes RegisterFrame(const std::string& payload, uint8_t end, uint8_t checkDelta) {
  Bytes b{0x02, 'D', '0', '1', 'Z'};
  for (char c : payload) b.push_back(static_cast<uint8_t>(c));
  b.push_back(end);
  uint8_t check = 0;
  for (size_t i = 1; i < b.size(); ++i) check ^= b[i];
  b.push_back(static_cast<uint8_t>(check ^ checkDelta));
  return b;
}

ScriptedRegister::ScriptedRegister() = default;

ScriptedRegister::~ScriptedRegister() { Stop(); }

void ScriptedRegister::Play(std::vector<Step> steps) {
  // Stops any running thread first, so only one serve thread ever reads the script.
  Stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    steps_ = std::move(steps);
    done_ = 0;
    mismatch_.clear();
    pending_.clear();
  }
  // stop_ is cleared only after the old thread has joined, so the old thread cannot see the reset.
  stop_ = false;
  thread_ = std::thread([this] { Serve(); });
}

void ScriptedRegister::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

Bytes ScriptedRegister::Received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

size_t ScriptedRegister::StepsDone() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return done_;
}

size_t ScriptedRegister::StepCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return steps_.size();
}

std::string ScriptedRegister::Mismatch() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mismatch_;
}

void ScriptedRegister::Serve() {
  while (!stop_) {
    pollfd fd{pty_.MasterFd(), POLLIN, 0};
    // Polls in 20 ms slices, so the thread notices stop_ within about that long.
    if (poll(&fd, 1, 20) <= 0 || !(fd.revents & POLLIN)) continue;
    uint8_t buf[512];
    ssize_t got = read(pty_.MasterFd(), buf, sizeof buf);
    if (got <= 0) {
      usleep(5000);
      continue;
    }
    std::vector<Step> replies;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      received_.insert(received_.end(), buf, buf + got);
      pending_.insert(pending_.end(), buf, buf + got);
      // Matching stops at the first mismatch; no later step is tried after it.
      while (mismatch_.empty() && done_ < steps_.size()) {
        const Bytes& expect = steps_[done_].expect;
        size_t n = std::min(expect.size(), pending_.size());
        if (!std::equal(expect.begin(), expect.begin() + static_cast<long>(n), pending_.begin())) {
          mismatch_ = "step " + std::to_string(done_) + " expected " + testsupport::HexBytes(expect) +
                      ", got " + testsupport::HexBytes(pending_);
          break;
        }
        // A prefix that matches so far waits for more bytes. For example, with 4 bytes expected
        // and 2 pending, only 2 are compared, and the loop breaks because n < expect.size().
        if (n < expect.size()) break;
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
        replies.push_back(steps_[done_]);
        ++done_;
      }
      // Bytes still pending after the last step count as a mismatch as well.
      if (done_ == steps_.size() && !pending_.empty() && mismatch_.empty())
        mismatch_ = "after the script: " + testsupport::HexBytes(pending_);
    }
    // Replies are written after the lock is released, so the delayed second reply does not block
    // the accessors.
    for (const Step& r : replies) {
      if (!r.reply.empty()) pty_.Write(r.reply);
      if (r.later.empty()) continue;
      usleep(static_cast<useconds_t>(r.laterMs) * 1000);
      pty_.Write(r.later);
    }
  }
}

}  // namespace scripted
