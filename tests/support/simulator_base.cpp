#include "tests/support/simulator_base.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "tests/support/clock.h"

namespace sim {

namespace {

// The serving loop looks at its stop flag at least this often.
constexpr int LongestWaitMs = 100;
// How long Send waits for the program to take bytes off a full line.
constexpr int SendPatienceMs = 5000;

// The simulator whose serving thread this is, if any.  Set by the thread
// itself: thread_ is assigned only after the thread may already be sending.
thread_local const SimulatorBase* servedHere = nullptr;

}  // namespace

SimulatorBase::SimulatorBase() {
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  startMs_ = testsupport::NowMs();
}

SimulatorBase::~SimulatorBase() {
  Stop();
  if (wake_ >= 0) close(wake_);
}

void SimulatorBase::Start() {
  if (!pty_.Ok() || thread_.joinable()) return;
  // The wake-up of an earlier Stop would end the new loop at once.
  uint64_t pending = 0;
  while (read(wake_, &pending, sizeof pending) > 0) {
  }
  stop_ = false;
  thread_ = std::thread([this] { Serve(); });
}

void SimulatorBase::Stop() {
  if (!thread_.joinable()) return;
  stop_ = true;
  uint64_t one = 1;
  if (write(wake_, &one, sizeof one) < 0) {
    // The poll's timeout ends the loop as well.
  }
  thread_.join();
}

void SimulatorBase::HangUp() {
  Stop();
  std::lock_guard<std::mutex> lock(mutex_);
  pty_.HangUp();
}

Bytes SimulatorBase::Received() const {
  Bytes out;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const WireChunk& c : wire_)
    if (c.fromProgram) out.insert(out.end(), c.bytes.begin(), c.bytes.end());
  return out;
}

Bytes SimulatorBase::Sent() const {
  Bytes out;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const WireChunk& c : wire_)
    if (!c.fromProgram) out.insert(out.end(), c.bytes.begin(), c.bytes.end());
  return out;
}

std::vector<WireChunk> SimulatorBase::Wire() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return wire_;
}

void SimulatorBase::Inject(const Bytes& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  Send(bytes);
}

void SimulatorBase::Locked(const std::function<void()>& fn) const {
  std::lock_guard<std::mutex> lock(mutex_);
  fn();
}

unsigned SimulatorBase::Now() const { return static_cast<unsigned>(testsupport::NowMs() - startMs_); }

void SimulatorBase::SetTimer(unsigned afterMs) {
  timerArmed_ = true;
  timerAtMs_ = Now() + afterMs;
}

void SimulatorBase::CancelTimer() { timerArmed_ = false; }

void SimulatorBase::Answer(const std::function<void()>& normal) {
  LineFaults& line = Line();
  if (line.silent) return;
  if (!line.rawAnswers.empty()) {
    Bytes raw = std::move(line.rawAnswers.front());
    line.rawAnswers.pop_front();
    Send(raw);
    return;
  }
  normal();
}

void SimulatorBase::Send(const Bytes& bytes) {
  if (bytes.empty()) return;
  const bool serving = servedHere == this;
  size_t done = pty_.WriteSome(bytes.data(), bytes.size(), SendPatienceMs, [&] { return serving && stop_; });
  if (done > 0) wire_.push_back({Now(), false, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(done))});
}

void SimulatorBase::Serve() {
  servedHere = this;
  int master = pty_.MasterFd();
  while (!stop_) {
    int waitMs = LongestWaitMs;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (timerArmed_) {
        int left = static_cast<int>(timerAtMs_ - Now());
        if (left <= 0) {
          timerArmed_ = false;
          OnTimer(Now());
          continue;
        }
        waitMs = std::min(waitMs, left);
      }
    }
    pollfd fds[2] = {{master, POLLIN, 0}, {wake_, POLLIN, 0}};
    int n = poll(fds, 2, waitMs);
    if (n < 0 && errno != EINTR) break;
    if (n <= 0) continue;
    if (fds[1].revents & POLLIN) break;
    if (fds[0].revents & (POLLHUP | POLLERR) && !(fds[0].revents & POLLIN)) {
      usleep(20000);  // nobody holds the slave: wait for the next open
      continue;
    }
    if (!(fds[0].revents & POLLIN)) continue;
    uint8_t buf[512];
    ssize_t got = read(master, buf, sizeof buf);
    if (got <= 0) {
      usleep(20000);
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    unsigned now = Now();
    Bytes chunk(buf, buf + got);
    wire_.push_back({now, true, chunk});
    OnReceived(chunk, now);
  }
}

int ServeUntilInterrupted(SimulatorBase& sim, const std::string& link) {
  // Blocked before the serving thread starts, so only sigwait takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  if (!sim.Ok()) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  if (!link.empty()) {
    unlink(link.c_str());
    if (symlink(sim.SlavePath().c_str(), link.c_str()) != 0) {
      std::perror(link.c_str());
      return 1;
    }
  }
  std::printf("%s\n", sim.SlavePath().c_str());
  std::fflush(stdout);

  sim.Start();
  int signal = 0;
  sigwait(&stopSignals, &signal);
  sim.Stop();
  if (!link.empty()) unlink(link.c_str());
  return 0;
}

}  // namespace sim
