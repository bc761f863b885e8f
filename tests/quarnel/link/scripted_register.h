#pragma once
// A register that plays a fixed script on the master side of a
// pseudo-terminal: each step waits for the bytes it expects from the
// program, then sends its reply.  Bytes that do not match stop the script,
// so a test sees both the wire and where it went astray.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/simulator_base.h"

namespace scripted {

using Bytes = std::vector<uint8_t>;

struct Step {
  Step(Bytes e, Bytes r, int ms = 0, Bytes l = {})
      : expect(std::move(e)), reply(std::move(r)), laterMs(ms), later(std::move(l)) {}
  Bytes expect;  // what the program sends next
  Bytes reply;   // sent once it came; empty: silence
  int laterMs = 0;  // then, after this pause,
  Bytes later;      // these bytes
};

// The program's frame for a text: STX, text, end, check.
Bytes PcFrame(const std::string& text, uint8_t end = 0x03);
// A register frame: STX, 4 header characters, payload, end, the check byte
// that makes the XOR after STX 0 (plus checkDelta to spoil it).
Bytes RegisterFrame(const std::string& payload, uint8_t end = 0x03, uint8_t checkDelta = 0);
Bytes operator+(Bytes a, const Bytes& b);

class ScriptedRegister : public sim::SimulatorBase {
 public:
  ~ScriptedRegister() override { Stop(); }

  void Play(std::vector<Step> steps);  // starts serving

  size_t StepsDone() const;
  size_t StepCount() const;
  std::string Mismatch() const;  // empty while the program kept to the script

 protected:
  void OnReceived(const Bytes& bytes, unsigned nowMs) override;
  void OnTimer(unsigned nowMs) override;
  sim::LineFaults& Line() override { return line_; }

 private:
  sim::LineFaults line_;
  std::vector<Step> steps_;
  size_t done_ = 0;
  Bytes pending_;
  Bytes later_;
  std::string mismatch_;
};

}  // namespace scripted
