/*
 * Tests CComPort against FakePort, a fake device whose line records events (purge, configure, dtr,
 * rts, drain, break, write, wake) together with each applied LineSettings and each time-out. The
 * cases cover the device name built from the port number, the line settings each handshake mode
 * sets, parity and data-bit checks, settings kept across a reopen, write and drain time-outs,
 * purges on settings changes, RTS turnaround in mode 0, break, modem lines, the two worker
 * threads, and the reader's passes and whole-count wait. Most tests loop over a table of cases,
 * with SCOPED_TRACE naming the case that failed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/serial/fake_serial_device.h"
#include "tests/serial/port_waits.h"
#include "tests/support/clock.h"

using platform::LineControl;
using platform::LineSettings;
using Bytes = std::vector<unsigned char>;
using Names = std::vector<std::string>;

namespace {

using testsupport::MsBetween;

// A repeatable pattern that also changes past 256 bytes, so a shifted chunk shows up in a
// comparison. For example, i = 257 gives 257 ^ 1 = 256, which is cast to 0, while byte 1 is 1.
Bytes Pattern(unsigned n) {
  Bytes b(n);
  for (unsigned i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i ^ (i >> 8));
  return b;
}

TEST(FakePort, OpensTheDeviceNamedAfterThePort) {
  struct Case {
    PortTraits traits;
    int n;
    const char* device;
  };
  // Both port kinds open the same \\.\COMn device name, whether the number has one digit or two.
  const Case cases[] = {
      {kWidePort, 12, "\\\\.\\COM12"},
      {kWidePort, 1, "\\\\.\\COM1"},
      {kNarrowPort, 12, "\\\\.\\COM12"},
      {kNarrowPort, 99, "\\\\.\\COM99"},
  };
  for (const Case& c : cases) {
    FakePort port(c.traits);
    port.SetPortNumber(c.n);
    ASSERT_EQ(port.Open(), 1);
    ASSERT_EQ(port.openedNames.size(), 1u);
    EXPECT_EQ(port.openedNames[0], c.device);
  }

  // A refused open leaves the port closed: a write returns 0, and both worker states read -1.
  FakePort refused;
  refused.refuse = true;
  EXPECT_EQ(refused.Open(), 0);
  EXPECT_EQ(refused.IsOpen(), 0);
  const unsigned char b = 1;
  EXPECT_EQ(refused.Write(&b, 1), 0);
  EXPECT_EQ(refused.EventThreadState(), -1);
  EXPECT_EQ(refused.ReaderThreadState(), -1);
}

TEST(FakePort, HandshakeModesSetFlowAndLines) {
  struct Case {
    int mode;
    LineControl cts, dtr, rts;
    Names openEvents;
  };
  // Mode 0 turns CTS flow off and sets RTS low at open; modes 1 and 2 raise RTS while sending, and
  // only mode 1 has CTS flow; mode 5 keeps the device's own lines.
  const Case cases[] = {
      {0, LineControl::Off, LineControl::Off, LineControl::Off, {"purge", "configure", "dtr 1", "rts 0"}},
      {1, LineControl::On, LineControl::On, LineControl::OnWhileSending, {"purge", "configure", "dtr 1"}},
      {2, LineControl::Off, LineControl::On, LineControl::OnWhileSending, {"purge", "configure", "dtr 1"}},
      {5, LineControl::Keep, LineControl::Keep, LineControl::Keep, {"purge", "configure", "dtr 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    FakePort port;
    port.SetHandshake(c.mode);
    ASSERT_EQ(port.Open(), 1);
    EXPECT_EQ(port.line->EventNames(), c.openEvents);
    ASSERT_EQ(port.line->configured.size(), 1u);
    const LineSettings& s = port.line->configured[0];
    EXPECT_EQ(s.baud, 9600);
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.parity, 0);
    EXPECT_EQ(s.ctsFlow, c.cts);
    EXPECT_EQ(s.dtr, c.dtr);
    EXPECT_EQ(s.rts, c.rts);
  }
}

TEST(FakePort, ParityAndDataBitsAreCheckedAndStored) {
  struct Case {
    char letter;
    int bits;
    int parity;       // code after the change (0 when refused)
    int dataBits;     // after the change (8 when refused)
  };
  // Parity letters are matched in either case. An unknown letter, or data bits outside 4 to 8, is
  // refused and the default stays: 'x' gives parity 0, and 3, 9 or 0 bits give 8. A refused bit
  // count does not undo an accepted parity, as 'E' with 0 bits still gives even parity.
  const Case cases[] = {
      {'n', 8, 0, 8}, {'O', 7, 1, 7}, {'e', 7, 2, 7}, {'M', 5, 3, 5},
      {'s', 4, 4, 4}, {'x', 3, 0, 8}, {'\0', 9, 0, 8}, {'E', 0, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    FakePort port(kNarrowPort);
    port.SetParity(c.letter);
    port.SetDataBits(c.bits);
    ASSERT_EQ(port.Open(), 1);
    EXPECT_EQ(port.line->configured.back().parity, c.parity);
    EXPECT_EQ(port.line->configured.back().dataBits, c.dataBits);
  }
}

// The second program's way of opening; a reopen brings the same settings.
TEST(FakePort, ReopenKeepsTheSettings) {
  FakePort port(kNarrowPort);
  port.SetPortNumber(3);
  port.SetDataBits(7);
  port.SetParity('e');
  // The 0 return goes with an accepted rate here, as the configured baud of 38400 below shows.
  EXPECT_EQ(port.SetBaudRate(38400), 0);
  port.SetHandshake(2);
  ASSERT_EQ(port.Open(), 1);
  port.SetTimeouts(8000, 300);
  // The close leaves no live device, so the second Open has to configure everything again from the
  // stored settings.
  port.Close();
  EXPECT_EQ(port.line->devicesAlive, 0);
  ASSERT_EQ(port.Open(), 1);

  ASSERT_EQ(port.line->configured.size(), 2u);
  for (const LineSettings& s : port.line->configured) {
    EXPECT_EQ(s.baud, 38400);
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.parity, 2);
    EXPECT_EQ(s.ctsFlow, LineControl::Off);
    EXPECT_EQ(s.rts, LineControl::OnWhileSending);
  }
  EXPECT_EQ(port.openedNames, (Names{"\\\\.\\COM3", "\\\\.\\COM3"}));
  EXPECT_EQ(port.GetHandshake(), 2);
}

// Write time-outs: a multiplier per byte from the speed at the time of the
// call plus a constant; the reopen's own (0, 100) replaces what was set.
TEST(FakePort, WriteTimeoutsFollowSpeedAndSettings) {
  struct Case {
    const char* what;
    int openRate;
    void (*after)(CComPort&);
    int n;
    int timeout;
  };
  // In the expected time-out, the first term is per byte times the count (2 ms a byte at 9600, 91
  // ms at 110) and the second is the constant (100 by default, or the second SetTimeouts
  // argument). A constant of 0 shows as -1, meaning no limit. A rate change after the open leaves
  // the 9600 multiplier in place.
  const Case cases[] = {
      {"open default, 1 byte", 9600, [](CComPort&) {}, 1, 2 + 100},
      {"open default, 10 bytes", 9600, [](CComPort&) {}, 10, 20 + 100},
      {"8000/300 at 9600", 9600, [](CComPort& p) { p.SetTimeouts(8000, 300); }, 1, 2 + 300},
      {"8000/300 at 110", 110, [](CComPort& p) { p.SetTimeouts(8000, 300); }, 1, 91 + 300},
      {"no write limit", 9600, [](CComPort& p) { p.SetTimeouts(8000, 0); }, 5, -1},
      {"speed changed later", 9600, [](CComPort& p) { p.SetBaudRate(110); }, 1, 2 + 100},
      {"reopen resets", 9600,
       [](CComPort& p) {
         p.SetTimeouts(0, 700);
         p.Close();
         p.SetTimeouts(0, 900);  // closed: forgotten
         p.Open();
       },
       1, 2 + 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePort port;
    port.SetBaudRate(c.openRate);
    ASSERT_EQ(port.Open(), 1);
    c.after(port);
    Bytes data = Pattern(c.n);
    EXPECT_EQ(port.Write(data.data(), c.n), c.n);
    ASSERT_FALSE(port.line->writeTimeouts.empty());
    EXPECT_EQ(port.line->writeTimeouts.back(), c.timeout);
  }
}

TEST(FakePort, SettingsChangesOnAnOpenPortPurge) {
  struct Case {
    const char* what;
    void (*change)(CComPort&);
    Names events;
  };
  // Each change that is accepted and differs from the current setting purges, then reconfigures,
  // which drops the 5 buffered bytes. Keeping the same handshake (1 is the default), a bad parity
  // or an unsupported rate changes neither the events nor the buffer.
  const Case cases[] = {
      {"speed", [](CComPort& p) { p.SetBaudRate(19200); }, {"purge", "configure"}},
      {"handshake", [](CComPort& p) { p.SetHandshake(0); }, {"purge", "configure"}},
      {"same handshake", [](CComPort& p) { p.SetHandshake(1); }, {}},
      {"data bits", [](CComPort& p) { p.SetDataBits(7); }, {"purge", "configure"}},
      {"parity", [](CComPort& p) { p.SetParity('o'); }, {"purge", "configure"}},
      {"bad parity", [](CComPort& p) { p.SetParity('q'); }, {}},
      {"bad rate", [](CComPort& p) { p.SetBaudRate(14400); }, {}},
      {"purge", [](CComPort& p) { p.Purge(); }, {"purge"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePort port;
    ASSERT_EQ(port.Open(), 1);
    // Buffering bytes before the change lets the purge show in ReceivedCount; clearing the events
    // leaves only the change's own events to compare.
    port.line->Feed(Pattern(5));
    ASSERT_TRUE(WaitBuffered(port, 5));
    port.line->ClearEvents();
    c.change(port);
    EXPECT_EQ(port.line->EventNames(), c.events);
    EXPECT_EQ(port.ReceivedCount(), c.events.empty() ? 5u : 0u);
  }
}

// Handshake mode 0 turns the line round: RTS rises for a write after a
// pause, and drops once the write has left, before the answer is taken.
TEST(FakePort, HandshakeZeroTurnsTheLineRound) {
  FakePort port;
  port.SetHandshake(0);
  port.SetBaudRate(300);  // pause 30000 / 300 + 1 = 101 ms
  ASSERT_EQ(port.Open(), 1);
  port.line->ClearEvents();

  const unsigned char b[2] = {0x05, 0x06};
  unsigned char t[4];
  EXPECT_EQ(port.Write(b, 1), 1);
  EXPECT_EQ(port.Write(b + 1, 1), 1);
  EXPECT_EQ(port.TakeReceived(t, 4), 0);
  EXPECT_EQ(port.TakeReceived(t, 4), 0);
  // The first write drains, pauses, raises RTS and writes; the second only raises RTS again. The
  // first read drains and drops RTS, and the second read, with RTS already low, adds no events.
  EXPECT_EQ(port.line->EventNames(),
            (Names{"drain", "rts 1", "write 1", "rts 1", "write 1", "drain", "rts 0"}));
  const auto& ev = port.line->events;
  // The 101 ms pause lies between the drain and RTS rising.
  EXPECT_GE(MsBetween(ev[0].when, ev[1].when), 100);

  // With RTS set to OnWhileSending, a write logs only itself, and a read adds no drain or RTS
  // events.
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    FakePort other;
    other.SetHandshake(mode);
    ASSERT_EQ(other.Open(), 1);
    other.line->ClearEvents();
    EXPECT_EQ(other.Write(b, 1), 1);
    EXPECT_EQ(other.TakeReceived(t, 4), 0);
    EXPECT_EQ(other.line->EventNames(), (Names{"write 1"}));
  }
}

TEST(FakePort, BreakHoldsRtsLowForItsTime) {
  FakePort port;
  port.SetHandshake(2);
  ASSERT_EQ(port.Open(), 1);
  port.line->ClearEvents();
  // Break reconfigures with RTS off, holds the break for about 40 ms, then configures the
  // open-time settings again.
  port.SendBreak(40);

  EXPECT_EQ(port.line->EventNames(), (Names{"configure", "break 1", "break 0", "configure"}));
  const auto& ev = port.line->events;
  EXPECT_GE(MsBetween(ev[1].when, ev[2].when), 39);
  const auto& cfg = port.line->configured;
  ASSERT_EQ(cfg.size(), 3u);
  EXPECT_EQ(cfg[1].rts, LineControl::Off);
  EXPECT_EQ(cfg[2].rts, LineControl::OnWhileSending);
  EXPECT_EQ(cfg[2].dtr, LineControl::On);
}

TEST(FakePort, ModemLines) {
  FakePort port(kNarrowPort);
  EXPECT_EQ(port.GetDsr(), 0);  // closed
  ASSERT_EQ(port.Open(), 1);
  port.line->dsr = false;
  EXPECT_EQ(port.GetDsr(), 0);
  port.line->dsr = true;
  EXPECT_NE(port.GetDsr(), 0);

  port.line->ClearEvents();
  port.SetDtr(0);
  // Any nonzero value raises DTR, so SetDtr(5) logs "dtr 1".
  port.SetDtr(5);
  port.SetRts(1);
  port.SetRts(0);
  EXPECT_EQ(port.line->EventNames(), (Names{"dtr 0", "dtr 1", "rts 1", "rts 0"}));
}

TEST(FakePort, CloseEndsBothWorkers) {
  FakePort port;
  ASSERT_EQ(port.Open(), 1);
  EXPECT_TRUE(BothRunning(port));
  port.Close();
  // -1 marks a worker that is not running; a "wake" event must also appear during the close.
  EXPECT_EQ(port.EventThreadState(), -1);
  EXPECT_EQ(port.ReaderThreadState(), -1);
  EXPECT_EQ(port.line->devicesAlive, 0);
  Names ev = port.line->EventNames();
  EXPECT_NE(std::find(ev.begin(), ev.end(), "wake"), ev.end());
  port.Close();  // closed: nothing
  // The port opens again after the close, and both workers start anew.
  ASSERT_EQ(port.Open(), 1);
  EXPECT_TRUE(BothRunning(port));
}

// What was written leaves before the close discards anything; the output is
// thrown away only when the line would not take it within its line time.
TEST(FakePort, CloseLetsWrittenBytesLeaveBeforeThePurge) {
  struct Case {
    const char* what;
    int baud, dataBits;
    char parity;
    int queued;
    bool held;
    int bound;
    Names closing;
  };
  // 960 bytes at 9600 Bd: one second with ten bits a character, 1.1 with
  // eleven; the margin is a quarter of a second.
  const Case cases[] = {
      {"empty queue", 9600, 8, 'N', 0, false, 250, {"drain", "wake", "purge input"}},
      {"8N1", 9600, 8, 'N', 960, false, 1250, {"drain", "wake", "purge input"}},
      {"7E1", 9600, 7, 'E', 960, false, 1250, {"drain", "wake", "purge input"}},
      {"8E1", 9600, 8, 'E', 960, false, 1350, {"drain", "wake", "purge input"}},
      {"slow line", 1200, 8, 'N', 3, false, 275, {"drain", "wake", "purge input"}},
      {"held by flow control", 9600, 8, 'N', 960, true, 1250, {"drain", "wake", "purge"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePort port;
    port.SetBaudRate(c.baud);
    port.SetDataBits(c.dataBits);
    port.SetParity(c.parity);
    ASSERT_EQ(port.Open(), 1);
    // queuedOutput is the number of bytes still waiting to leave; when outputHeld is set, flow
    // control keeps them from leaving.
    port.line->queuedOutput = c.queued;
    port.line->outputHeld = c.held;
    port.line->Feed({1, 2, 3});
    port.line->ClearEvents();
    port.Close();
    // Held output ends in a full purge, which drops the output; otherwise only the input is
    // purged. The fed input is emptied in every case.
    EXPECT_EQ(port.line->EventNames(), c.closing);
    // Bound = queued × bits per character ÷ baud + 250 ms. For the slow line: 3 × 10 / 1200 s = 25
    // ms, so 275; for 8E1 at 9600, 960 bytes of 11 bits take 1100 ms, so 1350.
    EXPECT_EQ(port.line->drainTimeouts.back(), c.bound);
    EXPECT_TRUE(port.line->input.empty());
  }
}

// A burst is taken in passes of at most 256 bytes and never beyond the
// buffer; what did not fit waits in the device until the program takes.
TEST(FakePort, ReaderFillsTheBufferInBoundedPasses) {
  struct Case {
    PortTraits traits;
    unsigned size;
  };
  // The wide port buffers up to 2048 bytes and the narrow port up to 1024.
  for (const Case& c : {Case{kWidePort, 2048}, Case{kNarrowPort, 1024}}) {
    SCOPED_TRACE(c.size);
    FakePort port(c.traits);
    ASSERT_EQ(port.Open(), 1);
    const Bytes burst = Pattern(3000);
    port.line->Feed(burst);
    ASSERT_TRUE(WaitBuffered(port, c.size));
    // The extra pause shows that the reader stops at the buffer's size, not that it is merely
    // slow.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(port.ReceivedCount(), c.size);
    {
      std::lock_guard<std::mutex> hold(port.line->lock);
      // The rest of the 3000 bytes waits in the device, and no single read pass took more than 256
      // bytes.
      EXPECT_EQ(port.line->input.size(), 3000 - c.size);
      for (int n : port.line->readSizes) EXPECT_LE(n, 256);
    }
    Bytes got(3000);
    unsigned have = 0;
    const long long end = testsupport::NowMs() + 5000;
    // Taking bytes frees room, so the reader moves the rest in; the loop gives up after 5 s.
    while (have < 3000 && testsupport::NowMs() < end) {
      have += unsigned(port.TakeReceived(got.data() + have, 3000 - have));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(have, 3000u);
    EXPECT_TRUE(got == burst);
  }
}

// The wait ends only with the whole count, even when the bytes trickle in
// and an earlier, smaller wait left its count behind.
TEST(FakePort, WaitReceiveTakesTheWholeCountOrNothing) {
  FakePort port;
  ASSERT_EQ(port.Open(), 1);
  unsigned char one;
  port.line->Feed({0x11});
  EXPECT_EQ(port.WaitReceive(&one, 1, 1000), 1);
  EXPECT_EQ(one, 0x11);

  std::thread trickle([&] {
    for (unsigned char b = 1; b <= 6; ++b) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      port.line->Feed({b});
    }
  });
  Bytes got(6);
  // Returns 1 only once all six bytes, arriving 10 ms apart, are in, even though the earlier wait
  // for one byte left its count of one behind.
  EXPECT_EQ(port.WaitReceive(got.data(), 6, 5000), 1);
  trickle.join();
  EXPECT_EQ(got, (Bytes{1, 2, 3, 4, 5, 6}));

  port.line->Feed({7, 8});
  ASSERT_TRUE(WaitBuffered(port, 2));
  // Two bytes are not the three asked for, so the wait times out with 0 and leaves both bytes
  // buffered.
  EXPECT_EQ(port.WaitReceive(got.data(), 3, 50), 0);
  EXPECT_EQ(port.ReceivedCount(), 2u);
}

}  // namespace
