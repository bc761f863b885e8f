// What every register simulator needs whatever its protocol: a
// pseudo-terminal pair whose master side it serves from a thread of its
// own, a log of the bytes on the wire both ways, the faults of the line, and
// state that tests change between runs (or during one) under the serving
// lock.
//
// A concrete simulator derives from Simulator<State, Faults>, keeps the
// receive and exchange state of its protocol, and overrides OnReceived (the
// bytes as they came) and, where it waits for something, OnTimer.  Its
// destructor calls Stop(): the serving thread calls its overrides.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/pty_pair.h"

namespace sim {

using Bytes = std::vector<uint8_t>;
using testsupport::PutWord;

// One piece of the wire as it went.
struct WireChunk {
  unsigned ms;       // since the simulator was made
  bool fromProgram;  // false: the simulator sent it
  Bytes bytes;
};

// Faults every protocol has; a simulator's own Faults derive from these.
struct LineFaults {
  bool silent = false;           // answers nothing at all
  std::deque<Bytes> rawAnswers;  // bytes sent in place of the next answers
};

class SimulatorBase {
 public:
  SimulatorBase();  // creates the pseudo-terminal pair
  virtual ~SimulatorBase();
  SimulatorBase(const SimulatorBase&) = delete;
  SimulatorBase& operator=(const SimulatorBase&) = delete;

  bool Ok() const { return pty_.Ok(); }
  // The program opens this as its serial port.
  const std::string& SlavePath() const { return pty_.SlavePath(); }

  // Serving thread: Start again after Stop serves on with the same state,
  // log and pair.
  void Start();
  void Stop();

  // The wire: every byte the program sent, every byte sent to it, and both
  // in the order they went.
  Bytes Received() const;
  Bytes Sent() const;
  std::vector<WireChunk> Wire() const;

  // Sends bytes now, unasked (a late answer, line noise).
  void Inject(const Bytes& bytes);
  // The register disappears: serving stops and the master side closes, so
  // the program's side sees the hang-up.
  void HangUp();

 protected:
  // Called on the serving thread, under the lock, with the bytes of one
  // read of the master side; nowMs as Now() gives it.
  virtual void OnReceived(const Bytes& bytes, unsigned nowMs) = 0;
  // Called on the serving thread, under the lock, when the timer that
  // SetTimer armed runs out.
  virtual void OnTimer(unsigned nowMs) { (void)nowMs; }
  // The line faults of the concrete simulator.
  virtual LineFaults& Line() = 0;

  // Arms the one timer (afterMs from now) or disarms it; under the lock.
  void SetTimer(unsigned afterMs);
  void CancelTimer();

  // Answers something the program sent: nothing while silent, the next raw
  // answer when one is queued, else what `normal` sends.  Under the lock.
  void Answer(const std::function<void()>& normal);
  // Puts bytes on the wire and logs them; under the lock.  Gives up when
  // the program does not take them for a while or the simulator stops.
  void Send(const Bytes& bytes);

  // Milliseconds since the simulator was made.
  unsigned Now() const;
  // Runs `fn` under the serving lock: between two reads, never inside one.
  void Locked(const std::function<void()>& fn) const;

 private:
  void Serve();

  testsupport::PtyPair pty_;  // the slave stays open between the program's opens
  int wake_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<WireChunk> wire_;
  long long startMs_ = 0;
  bool timerArmed_ = false;
  unsigned timerAtMs_ = 0;
};

// The main of a simulator program, once its state is set: makes `link`
// (unless empty) a symbolic link to the slave side, prints the slave's path,
// serves until SIGINT, SIGTERM or SIGHUP, and removes the link.  Returns the
// program's exit code.
int ServeUntilInterrupted(SimulatorBase& sim, const std::string& link);

// The base with the concrete simulator's state and faults.  The serving
// thread reads and changes them, so from outside they are reached only
// under the lock, through Change.
template <class State, class Faults>
class Simulator : public SimulatorBase {
 public:
  // Changes (or looks at) state and faults, also while serving.
  void Change(const std::function<void(State&, Faults&)>& change) {
    Locked([&] { change(state, faults); });
  }

 protected:
  LineFaults& Line() override { return faults; }

  State state;
  Faults faults;
};

}  // namespace sim
