/*
 * Tests SimulatorBase through EchoSim, which answers each '?' with a letter from its state, and
 * Port, which opens the slave side as the program would. The fixture builds the simulator, opens
 * the port on its slave path and starts serving. Each test writes through the port, then checks
 * what comes back and the simulator's wire log.
 */
#include "tests/support/simulator_base.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

namespace {

struct EchoState {
  char answer = 'A';
  int delayMs = 0;  // answers after this long instead of at once
};

// Answers each '?' with the state's letter; counts what came.
class EchoSim : public sim::Simulator<EchoState, sim::LineFaults> {
 public:
  // The serving thread calls OnReceived and OnTimer, which use this class's members, so it must be
  // stopped before they are destroyed.
  ~EchoSim() override { Stop(); }
  // questions_ is changed on the serving thread, so it is read under the serving lock.
  int Questions() const {
    int n = 0;
    Locked([&] { n = questions_; });
    return n;
  }

 private:
  void OnReceived(const sim::Bytes& bytes, unsigned) override {
    for (uint8_t b : bytes) {
      if (b != '?') continue;
      ++questions_;
      if (state.delayMs > 0) {
        SetTimer(static_cast<unsigned>(state.delayMs));
      } else {
        Answer([this] { Send({static_cast<uint8_t>(state.answer)}); });
      }
    }
  }
  // Going through Answer means silence and queued raw answers also apply to delayed answers.
  void OnTimer(unsigned) override {
    Answer([this] { Send({static_cast<uint8_t>(state.answer)}); });
  }

  int questions_ = 0;
};

// The program's side of the line.
class Port {
 public:
  // The port is non-blocking, so Take's read cannot hang. A failed open leaves fd_ at -1 and Ok()
  // false.
  explicit Port(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
  ~Port() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  void Put(const std::string& text) { ASSERT_EQ(write(fd_, text.data(), text.size()), ssize_t(text.size())); }
  // What comes within waitMs.
  std::string Take(int waitMs) {
    std::string got;
    pollfd p{fd_, POLLIN, 0};
    while (poll(&p, 1, waitMs) > 0) {
      char buf[64];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, size_t(n));
      waitMs = 50;
    }
    return got;
  }

 private:
  int fd_;
};

std::string Text(const sim::Bytes& b) { return std::string(b.begin(), b.end()); }

// Members are built in order, so port opens sim's slave path. They are destroyed in reverse order,
// so the port closes before the simulator.
class SimulatorBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.Ok());
    ASSERT_TRUE(port.Ok());
    sim.Start();
  }
  EchoSim sim;
  Port port{sim.SlavePath()};
};

TEST_F(SimulatorBaseTest, WireLogHoldsBothDirectionsInOrder) {
  port.Put("x?");
  EXPECT_EQ(port.Take(2000), "A");
  sim.Change([](EchoState& s, sim::LineFaults&) { s.answer = 'B'; });
  port.Put("?");
  EXPECT_EQ(port.Take(2000), "B");

  EXPECT_EQ(Text(sim.Received()), "x??");
  EXPECT_EQ(Text(sim.Sent()), "AB");
  // For example, chunks "x", "?", "A" give "<x?>A".
  std::string order;  // a mark where the direction changes: a read may split
  char last = 0;
  for (const sim::WireChunk& c : sim.Wire()) {
    char mark = c.fromProgram ? '<' : '>';
    if (mark != last) order += mark;
    last = mark;
    order += Text(c.bytes);
  }
  EXPECT_EQ(order, "<x?>A<?>B");
}

TEST_F(SimulatorBaseTest, SilentRegisterStillLogsWhatCame) {
  sim.Change([](EchoState&, sim::LineFaults& f) { f.silent = true; });
  port.Put("?");
  // The '?' still reaches OnReceived, so Questions is 1, but Answer sends nothing.
  EXPECT_EQ(port.Take(300), "");
  EXPECT_EQ(sim.Questions(), 1);
  EXPECT_EQ(Text(sim.Received()), "?");
  EXPECT_TRUE(sim.Sent().empty());
}

TEST_F(SimulatorBaseTest, RawAnswersReplaceTheNextAnswersOnly) {
  sim.Change([](EchoState&, sim::LineFaults& f) { f.rawAnswers = {{'n', 'o'}}; });
  port.Put("?");
  EXPECT_EQ(port.Take(2000), "no");
  port.Put("?");
  EXPECT_EQ(port.Take(2000), "A");
}

// Take(100) ends before the 300 ms timer fires. The wire then holds one received and one sent
// chunk, at least 300 ms apart.
TEST_F(SimulatorBaseTest, TimerAnswersLater) {
  sim.Change([](EchoState& s, sim::LineFaults&) { s.delayMs = 300; });
  port.Put("?");
  EXPECT_EQ(port.Take(100), "");
  EXPECT_EQ(port.Take(2000), "A");
  std::vector<sim::WireChunk> wire = sim.Wire();
  ASSERT_EQ(wire.size(), 2u);
  EXPECT_GE(wire[1].ms - wire[0].ms, 300u);
}

// Inject runs on the test thread, so Send's giveUp never applies and only SendPatienceMs bounds
// it.
TEST_F(SimulatorBaseTest, InjectSendsUnasked) {
  sim.Inject({'!'});
  EXPECT_EQ(port.Take(2000), "!");
  EXPECT_EQ(Text(sim.Sent()), "!");
}

// The '?' written while stopped waits in the pty queue and is read once serving starts again.
TEST_F(SimulatorBaseTest, ServesAgainAfterStopAndStart) {
  sim.Stop();
  port.Put("?");
  sim.Start();
  EXPECT_EQ(port.Take(2000), "A");
}

TEST_F(SimulatorBaseTest, HangUpIsSeenByTheProgram) {
  // After the master closes, the port's still-open slave descriptor reports POLLHUP.
  sim.HangUp();
  EXPECT_FALSE(sim.Ok());
  pollfd p{port.Fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_TRUE(p.revents & POLLHUP);
}

}  // namespace
