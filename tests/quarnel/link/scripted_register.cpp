/*
 * Builds test frames and a register simulator that checks what the program sends against an
 * ordered list of steps. Play stops serving, then clears the step index, buffered input, delayed
 * bytes and mismatch text inside Locked, then starts serving again. OnReceived buffers the
 * incoming bytes, consumes whole steps in order, sends each reply and arms the timer for any
 * delayed bytes. OnTimer later sends those delayed bytes. The accessors read the same fields
 * inside Locked, so a test thread can poll progress while the simulator runs.
 */
#include "tests/quarnel/link/scripted_register.h"

#include <algorithm>

#include "tests/sim/quarnel_sim.h"

namespace scripted {

// Appends to its own by-value copy of the left side, so neither frame the caller holds changes.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Both directions share one frame shape; only the register's has a header.
Bytes PcFrame(const std::string& text, uint8_t end) { return sim::RegisterFrame("", text, end); }

Bytes RegisterFrame(const std::string& payload, uint8_t end, uint8_t checkDelta) {
  Bytes b = sim::RegisterFrame("D01Z", payload, end);
  // A checkDelta of 0 leaves the frame valid, and any other value spoils the last byte, which is
  // the check byte.
  b.back() ^= checkDelta;
  return b;
}

void ScriptedRegister::Play(std::vector<Step> steps) {
  Stop();
  Locked([&] {
    steps_ = std::move(steps);
    done_ = 0;
    mismatch_.clear();
    pending_.clear();
    later_.clear();
  });
  Start();
}

size_t ScriptedRegister::StepsDone() const {
  size_t n = 0;
  Locked([&] { n = done_; });
  return n;
}

size_t ScriptedRegister::StepCount() const {
  size_t n = 0;
  Locked([&] { n = steps_.size(); });
  return n;
}

std::string ScriptedRegister::Mismatch() const {
  std::string m;
  Locked([&] { m = mismatch_; });
  return m;
}

// Compares only as many bytes as have arrived, so one step can complete over several reads; with 4
// bytes expected and 2 buffered, 2 are compared and the function returns to wait. Once mismatch_
// is set, the loop stops running until Play, but bytes still pile up.
void ScriptedRegister::OnReceived(const Bytes& bytes, unsigned) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  while (mismatch_.empty() && done_ < steps_.size()) {
    const Step& step = steps_[done_];
    size_t n = std::min(step.expect.size(), pending_.size());
    if (!std::equal(step.expect.begin(), step.expect.begin() + static_cast<long>(n), pending_.begin())) {
      mismatch_ = "step " + std::to_string(done_) + " expected " + testsupport::HexBytes(step.expect) +
                  ", got " + testsupport::HexBytes(pending_);
      return;
    }
    if (n < step.expect.size()) return;
    // Only the matched bytes are dropped; any bytes left over are compared with the next step in
    // the same pass.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
    ++done_;
    if (!step.reply.empty()) Send(step.reply);
    if (!step.later.empty()) {
      // There is one later_ buffer, so a newer step's delayed bytes replace any that are not yet
      // sent.
      later_ = step.later;
      SetTimer(static_cast<unsigned>(step.laterMs));
    }
  }
  // Leftover bytes after the last step count as a mismatch, unless an earlier mismatch is already
  // recorded.
  if (done_ == steps_.size() && !pending_.empty() && mismatch_.empty())
    mismatch_ = "after the script: " + testsupport::HexBytes(pending_);
}

void ScriptedRegister::OnTimer(unsigned) {
  Send(later_);
  later_.clear();
}

}  // namespace scripted
