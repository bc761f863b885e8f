#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "frame/timing.h"
#include "platform/message_pump.h"
#include "serial/com_port.h"
#include "tests/serial/port_traits.h"
#include "tests/serial/port_waits.h"
#include "tests/support/clock.h"
#include "tests/support/pty_pair.h"

using testsupport::Clock;
using testsupport::ElapsedMs;
using testsupport::PtyPair;
using Bytes = std::vector<unsigned char>;

namespace {

constexpr int kPort = 7;

Bytes Pattern(unsigned n) {
  Bytes b(n);
  for (unsigned i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 7 + i / 256);
  return b;
}

class PortView : public CComPort {
 public:
  using CComPort::CComPort;
  using CComPort::EventThreadState;
  using CComPort::ReaderThreadState;
  using CComPort::WorkerTurns;
};

class PtyPort : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    pty.PointComAt(kPort);
    port.SetPortNumber(kPort);
    port.SetHandshake(2);
    ASSERT_EQ(port.Open(), 1);
  }

  PtyPair pty;
  PortView port;
};

TEST_F(PtyPort, WritesReachTheOtherSideAndAnswersAreReceived) {
  const unsigned char ping[] = {0xFE, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00};
  EXPECT_EQ(port.Write(ping, 7), 7);
  EXPECT_EQ(pty.Read(7, 2000), Bytes(ping, ping + 7));

  const Bytes ack = {0xFE, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00};
  ASSERT_TRUE(pty.Write(ack));
  Bytes got(7);
  EXPECT_EQ(port.WaitReceive(got.data(), 7, 2000), 1);
  EXPECT_EQ(got, ack);
  EXPECT_EQ(port.ReceivedCount(), 0u);
}

TEST_F(PtyPort, TakesComeOutInOrderOfArrival) {
  Bytes ten = Pattern(10);
  ASSERT_TRUE(pty.Write(ten));
  ASSERT_TRUE(WaitBuffered(port, 10));

  Bytes a(4), b(100);
  EXPECT_EQ(port.TakeReceived(a.data(), 4), 4);
  EXPECT_EQ(a, Bytes(ten.begin(), ten.begin() + 4));
  EXPECT_EQ(port.TakeReceived(nullptr, 3), 3);  // discards the oldest three
  EXPECT_EQ(port.TakeReceived(b.data(), 100), 3);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 3), Bytes(ten.begin() + 7, ten.end()));
  EXPECT_EQ(port.TakeReceived(b.data(), 100), 0);
}

TEST_F(PtyPort, WaitReceiveTimingOutLeavesTheBytes) {
  ASSERT_TRUE(pty.Write(Bytes{1, 2}));
  ASSERT_TRUE(WaitBuffered(port, 2));

  Bytes got(5, 0xEE);
  auto start = Clock::now();
  EXPECT_EQ(port.WaitReceive(got.data(), 5, 150), 0);
  EXPECT_GE(ElapsedMs(start), 140);
  EXPECT_EQ(port.ReceivedCount(), 2u);
  EXPECT_EQ(got, Bytes(5, 0xEE));

  // One byte already there: no wait at all.
  start = Clock::now();
  EXPECT_EQ(port.WaitReceive(got.data(), 1, 5000), 1);
  EXPECT_LT(ElapsedMs(start), 2000);
  EXPECT_EQ(got[0], 1);
  EXPECT_EQ(port.ReceivedCount(), 1u);
}

TEST_F(PtyPort, WaitReceiveEndsWhenTheLastWantedByteArrives) {
  std::thread answer([this] {
    for (unsigned char b : Bytes{10, 20, 30, 40}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pty.Write(Bytes{b});
    }
  });
  Bytes got(4);
  EXPECT_EQ(port.WaitReceive(got.data(), 4, 5000), 1);
  answer.join();
  EXPECT_EQ(got, (Bytes{10, 20, 30, 40}));
}

// Settings changes and purges on an open port empty the receive buffer.
TEST_F(PtyPort, PurgeAndSettingsChangesEmptyTheBuffer) {
  struct Case {
    const char* what;
    void (*change)(CComPort&);
    unsigned left;
  };
  const Case cases[] = {
      {"Purge", [](CComPort& p) { p.Purge(); }, 0},
      {"SetBaudRate", [](CComPort& p) { EXPECT_EQ(p.SetBaudRate(19200), 0); }, 0},
      {"SetHandshake other", [](CComPort& p) { p.SetHandshake(1); }, 0},
      {"SetDataBits", [](CComPort& p) { p.SetDataBits(7); }, 0},
      {"SetParity", [](CComPort& p) { p.SetParity('e'); }, 0},
      {"SetHandshake same", [](CComPort& p) { p.SetHandshake(p.GetHandshake()); }, 6},
      {"refused rate", [](CComPort& p) { EXPECT_EQ(p.SetBaudRate(150), -1); }, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    port.Purge();
    ASSERT_TRUE(pty.Write(Pattern(6)));
    ASSERT_TRUE(WaitBuffered(port, 6));
    c.change(port);
    EXPECT_EQ(port.ReceivedCount(), c.left);
  }
  // The port still works afterwards, whatever the pty made of 7E.
  ASSERT_TRUE(pty.Write(Bytes{0x55}));
  EXPECT_TRUE(WaitBuffered(port, 1));
}

// More bytes than the buffer holds arrive complete and in order once the
// program takes them; the buffer never holds more than its size.
TEST_F(PtyPort, BurstArrivesCompleteThroughAFullBuffer) {
  const Bytes burst = Pattern(6000);
  std::thread sender([&] { EXPECT_TRUE(pty.Write(burst, 20000)); });

  ASSERT_TRUE(WaitBuffered(port, 2048));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(port.ReceivedCount(), 2048u);

  Bytes got;
  auto start = Clock::now();
  while (got.size() < burst.size() && ElapsedMs(start) < 20000) {
    EXPECT_LE(port.ReceivedCount(), 2048u);
    unsigned char chunk[700];
    int n = port.TakeReceived(chunk, sizeof chunk);
    got.insert(got.end(), chunk, chunk + n);
    if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sender.join();
  ASSERT_EQ(got.size(), burst.size());
  EXPECT_TRUE(got == burst);
}

TEST_F(PtyPort, CloseReturnsPromptlyWhileTheReaderWaits) {
  EXPECT_TRUE(BothRunning(port));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // reader now blocked

  auto start = Clock::now();
  port.Close();
  EXPECT_LT(ElapsedMs(start), 1000);
  EXPECT_EQ(port.IsOpen(), 0);
  EXPECT_EQ(port.EventThreadState(), -1);
  EXPECT_EQ(port.ReaderThreadState(), -1);

  // A later open makes new workers on the same device.
  ASSERT_EQ(port.Open(), 1);
  EXPECT_TRUE(BothRunning(port));
  ASSERT_TRUE(pty.Write(Bytes{7}));
  EXPECT_TRUE(WaitBuffered(port, 1));
}

// A write is done once the driver has the bytes; a close right after it
// must not throw them away.  Without the drain most runs lose them.
TEST_F(PtyPort, BytesWrittenJustBeforeTheCloseArrive) {
  const unsigned char end[] = {0x04};
  const unsigned char frame[] = {0x02, 'S', '0', '1', 0x03, 0x51};
  for (int run = 0; run < 200; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(port.Open(), 1);
    ASSERT_EQ(port.Write(frame, 6), 6);
    ASSERT_EQ(port.Write(end, 1), 1);
    port.Close();
    ASSERT_EQ(pty.Read(7, 2000), (Bytes{0x02, 'S', '0', '1', 0x03, 0x51, 0x04}));
  }
}

// A register that neither reads nor lets the line send: the close gives the
// queued bytes their line time and a margin, then lets go.
TEST_F(PtyPort, CloseIsNotKeptByALineThatSendsNothing) {
  port.SetTimeouts(0, 100);
  pty.HoldOutput();
  const Bytes block = Pattern(256);
  int written = 0;
  for (int i = 0; i < 1024; ++i) {
    int n = port.Write(block.data(), int(block.size()));
    written += n;
    if (n < int(block.size())) break;
  }
  EXPECT_LT(written, 1024 * 256);  // the line really is stopped

  auto start = Clock::now();
  port.Close();
  EXPECT_LT(ElapsedMs(start), 3000);
  EXPECT_EQ(port.IsOpen(), 0);
  pty.ResumeOutput();
}

// Bytes reaching the open port end the window thread's wait for input: a
// protocol loop needs not wake to look for them.
TEST_F(PtyPort, ArrivingBytesEndTheWaitForInput) {
  ASSERT_GE(platform::InputWake(), 0);
  std::thread answer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pty.Write(Bytes{0x06});
  });
  const unsigned elapsed = WaitForInput(10000);
  answer.join();
  EXPECT_LT(elapsed, 5000u);
  EXPECT_TRUE(WaitBuffered(port, 1));

  port.Close();
  EXPECT_EQ(platform::InputWake(), -1);
}

// The workers wait or back off in every state where nothing can be read.
// Counted in turns of their loops, not in processor time: no turn there
// lasts less than 10 ms, so two workers take at most wall/10 + 2 turns each
// however loaded the machine is, while a spinning loop takes thousands.
// (Processor time of threads that hardly run is not a measure: on a busy
// machine one wake-up was seen charged 60 ms.)
TEST_F(PtyPort, WorkersDoNotSpinWhileNothingCanBeRead) {
  struct Case {
    const char* state;
    void (*enter)(PtyPair&, CComPort&);
    unsigned buffered;
  };
  const Case cases[] = {
      {"line quiet", [](PtyPair&, CComPort&) {}, 0},
      {"buffer full",
       [](PtyPair& pty, CComPort& port) {
         ASSERT_TRUE(pty.Write(Pattern(2100)));
         ASSERT_TRUE(WaitBuffered(port, 2048));
       },
       2048},
      {"other side hung up",
       [](PtyPair& pty, CComPort& port) {
         port.Purge();
         ASSERT_TRUE(pty.Write(Bytes{1, 2, 3}));
         ASSERT_TRUE(WaitBuffered(port, 3));
         pty.HangUp();
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    c.enter(pty, port);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    auto start = Clock::now();
    unsigned before = port.WorkerTurns();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    unsigned turns = port.WorkerTurns() - before;
    long long wall = ElapsedMs(start) + 1;
    EXPECT_LE(turns, 2 * (wall / 10 + 2)) << turns << " turns in " << wall << " ms";
    EXPECT_EQ(port.ReceivedCount(), c.buffered);
  }

  // After the hang-up: writes fail quietly, close is prompt.
  const unsigned char b = 0x42;
  EXPECT_LE(port.Write(&b, 1), 1);
  auto start = Clock::now();
  port.Close();
  EXPECT_LT(ElapsedMs(start), 1000);
}

// The second program's line settings: a pseudo-terminal has no parity, which
// is no failure.
TEST(PtyQuarnel, SevenBitsEvenParityOpenAndCarryBytes) {
  PtyPair pty;
  ASSERT_TRUE(pty.Ok()) << pty.Error();
  pty.PointComAt(kPort);
  CComPort port(kNarrowPort);
  port.SetPortNumber(kPort);
  port.SetDataBits(7);
  port.SetParity('E');
  EXPECT_EQ(port.SetBaudRate(9600), 0);
  port.SetHandshake(2);
  ASSERT_EQ(port.Open(), 1);
  port.SetTimeouts(8000, 300);
  EXPECT_EQ(port.ApplySettings(), 0);
  EXPECT_NE(port.GetDsr(), 0);  // no modem lines: DSR reads as on

  const unsigned char enq = 0x05;
  EXPECT_EQ(port.Write(&enq, 1), 1);
  EXPECT_EQ(pty.Read(1, 2000), Bytes{0x05});
  ASSERT_TRUE(pty.Write(Bytes{0x06}));
  unsigned char got = 0;
  for (int i = 0; i < 500 && port.TakeReceived(&got, 1) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(got, 0x06);
}

TEST_F(PtyPort, SecondOpenOfTheSameDeviceFails) {
  CComPort second;
  second.SetPortNumber(kPort);
  EXPECT_EQ(second.Open(), 0);
  EXPECT_EQ(second.IsOpen(), 0);

  // Freed again once the first port lets go.
  port.Close();
  EXPECT_EQ(second.Open(), 1);
  EXPECT_EQ(port.Open(), 0);
}

TEST_F(PtyPort, OpenOnAnOpenPortChangesNothing) {
  ASSERT_TRUE(pty.Write(Bytes{9, 9}));
  ASSERT_TRUE(WaitBuffered(port, 2));
  EXPECT_EQ(port.Open(), 1);
  EXPECT_EQ(port.ReceivedCount(), 2u);
}

TEST_F(PtyPort, RenamingAnOpenPortReopensIt) {
  PtyPair other;
  ASSERT_TRUE(other.Ok());
  other.PointComAt(kPort + 1);
  port.SetPortNumber(kPort + 1);
  EXPECT_EQ(port.IsOpen(), 1);
  const unsigned char b = 0x33;
  EXPECT_EQ(port.Write(&b, 1), 1);
  EXPECT_EQ(other.Read(1, 2000), Bytes{0x33});
  // The first device is free again.
  CComPort first;
  first.SetPortNumber(kPort);
  EXPECT_EQ(first.Open(), 1);
}

// Operations on a port that never opened.
TEST(ClosedPort, EveryOperationAnswersAtOnce) {
  setenv("COM42", "/nonexistent/serial-device", 1);
  for (const PortTraits& traits : {kWidePort, kNarrowPort}) {
    CComPort port(traits);
    port.SetPortNumber(42);
    EXPECT_EQ(port.Open(), 0);
    EXPECT_EQ(port.IsOpen(), 0);
    const unsigned char b[3] = {1, 2, 3};
    unsigned char t[3];
    EXPECT_EQ(port.Write(b, 3), 0);
    EXPECT_EQ(port.TakeReceived(t, 3), 0);
    EXPECT_EQ(port.ReceivedCount(), 0u);
    EXPECT_EQ(port.GetDsr(), 0);
    EXPECT_EQ(port.ApplySettings(), -1);
    port.SetDtr(1);
    port.SetRts(1);
    port.SendBreak(1);
    port.Purge();
    port.SetTimeouts(8000, 300);
    port.Close();

    // WaitReceive on a closed port waits out its time.
    auto start = Clock::now();
    EXPECT_EQ(port.WaitReceive(t, 1, 60), 0);
    EXPECT_GE(ElapsedMs(start), 55);
  }
}

TEST(ClosedPort, SettersOnlyStoreAndRatesAreChecked) {
  struct Case {
    PortTraits traits;
    int rate;
    int result;
    int speedAfter;
  };
  const Case cases[] = {
      {kWidePort, 150, -1, 9600},     {kWidePort, 115200, 0, 115200},
      {kWidePort, 57600, 0, 57600},   {kWidePort, 110, 0, 110},
      {kWidePort, 0, -1, 9600},       {kWidePort, -9600, -1, 9600},
      {kNarrowPort, 115200, -1, 9600},   {kNarrowPort, 57600, -1, 9600},
      {kNarrowPort, 38400, 0, 38400},    {kNarrowPort, 300, 0, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    CComPort port(c.traits);
    EXPECT_EQ(port.GetBaudRate(), 9600);
    EXPECT_EQ(port.SetBaudRate(c.rate), c.result);
    EXPECT_EQ(port.GetBaudRate(), c.speedAfter);
  }

  CComPort port(kNarrowPort);
  EXPECT_EQ(port.GetHandshake(), 1);
  port.SetHandshake(7);  // no range check
  EXPECT_EQ(port.GetHandshake(), 7);
}

TEST(ClosedPort, PortNumbersBuildTheName) {
  struct Case {
    PortTraits traits;
    int n;
    const char* name;
  };
  const Case cases[] = {
      {kWidePort, 0, "COM1"},        {kWidePort, 100, "COM1"},
      {kWidePort, 99, "COM99"},      {kWidePort, 12, "COM12"},
      {kWidePort, -3, "COM1"},       {kNarrowPort, 12, "\\\\.\\COM12"},
      {kNarrowPort, 100, "\\\\.\\COM1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    CComPort port(c.traits);
    port.SetPortNumber(c.n);
    EXPECT_EQ(port.GetPortName(), c.name);
  }
}

}  // namespace
