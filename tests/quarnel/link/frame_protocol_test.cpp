/*
 * Tests the link's frame layer: the check byte, hex pairs, sending frames and commands, receiving
 * data and error frames, the abort, and the byte-by-byte frame collector. ScriptedLinkTest opens
 * port 9 against a scripted register. Each played step pairs the bytes the program must send with
 * the register's reply, and ExpectScriptKept then requires every step to have been used and
 * nothing extra sent. Results are read both from return values and from LinkState's Errors,
 * Position and Flags after the call. The FrameCollection tests feed OnReceivedByte directly after
 * ResetLinkState and setting LinkState.Mode to 1, with no port involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/timing.h"
#include "platform/message_pump.h"
#include "quarnel/link/frame_protocol.h"
#include "tests/quarnel/link/link_fixture.h"

namespace {

using scripted::PcFrame;
using scripted::RegisterFrame;

// Single control bytes as the register sends or expects them: ENQ, ACK, NAK and EOT.
const Bytes kEnq = B({0x05}), kAck = B({0x06}), kNak = B({0x15}), kEot = B({0x04});

// The check XORs the text and the end byte but not STX: 0x61^0x62^0x63 is 0x60, so ETX (0x03)
// gives 0x63 and ETB (0x17) gives 0x77, and PcFrame places that byte after the end byte.
TEST(FrameBytes, CheckIsTheXorOfTextAndEnd) {
  EXPECT_EQ(FrameCheck("abc", 3, ETX), 0x63);
  EXPECT_EQ(FrameCheck("abc", 3, ETB), 0x77);
  EXPECT_EQ(PcFrame("abc"), B({0x02, 0x61, 0x62, 0x63, 0x03, 0x63}));
}

TEST(FrameBytes, HexPair) {
  // Only two characters are read, and lowercase is accepted: "a0x" reads "a0" as 160 and ignores
  // the 'x'.
  EXPECT_EQ(HexPairToInt("1F"), 31);
  EXPECT_EQ(HexPairToInt("a0x"), 160);
}

TEST_F(ScriptedLinkTest, FrameGoesOutAsStxTextEndCheck) {
  reg.Play({{B({0x02, 0x61, 0x62, 0x63, 0x03, 0x63}), kAck}});
  // A single ACK to the whole STX, text, ETX, check sequence ends the send.
  EXPECT_EQ(SendFrame("abc", 0, ETX), ACK);
  ExpectScriptKept();
  EXPECT_EQ(LinkState.Errors, 0);
}

// A ',' in answer to the opening ENQ means busy: the program pauses, sends ENQ again, and after
// the ACK sends the command frame.
TEST_F(ScriptedLinkTest, BusyOnceThenTheRequestGoesThrough) {
  reg.Play({{kEnq, B({','})}, {kEnq, kAck}, {PcFrame("S01"), kAck}});
  WriteOutput("\n.x");
  unsigned start = NowMs();
  EXPECT_EQ(SendCommand("S01"), ACK);
  EXPECT_GE(NowMs() - start, 100u);  // the pause before the retry
  ExpectScriptKept();
  // " \b" then "r\b": the mark stays under the cursor.
  EXPECT_EQ(MemoLines().back(), ".xr");
  // The backspaces leave the cursor on the 'r', in column 2, rather than after it.
  EXPECT_EQ(OutputCursorColumn(), 2);
  EXPECT_EQ(LinkState.Errors, 0);
}

// Two busy answers in a row end the command with BUSY and the LinkBusy bit, with no third ENQ.
TEST_F(ScriptedLinkTest, BusyTwiceSetsTheBusyBit) {
  reg.Play({{kEnq, B({','})}, {kEnq, B({','})}});
  EXPECT_EQ(SendCommand("S01"), BUSY);
  ExpectScriptKept();
  EXPECT_EQ(LinkState.Errors, LinkBusy);
}

TEST_F(ScriptedLinkTest, NakThreeTimesThenAck) {
  const Bytes frame = PcFrame("abc");
  // Three NAKs are resent and the fourth send is taken, so a frame goes out at most four times.
  reg.Play({{frame, kNak}, {frame, kNak}, {frame, kNak}, {frame, kAck}});
  EXPECT_EQ(SendFrame("abc", 0, ETX), ACK);
  ExpectScriptKept();
}

TEST_F(ScriptedLinkTest, NakFourTimesIsTheAnswer) {
  const Bytes frame = PcFrame("abc");
  reg.Play({{frame, kNak}, {frame, kNak}, {frame, kNak}, {frame, kNak}});
  // After the fourth NAK the answer is NAK itself, and no error bit is set.
  EXPECT_EQ(SendFrame("abc", 0, ETX), NAK);
  WaitMs(100);  // no fifth send
  ExpectScriptKept();
  EXPECT_EQ(LinkState.Errors, 0);
}

// Reception opens with EOT, then ENQ from the register and ACK from the program. A frame with a
// bad check is answered with NAK, and the resent good frame is taken and counted once.
TEST_F(ScriptedLinkTest, BadReplyCheckIsRefusedOnceThenTaken) {
  reg.Play({{kEot, kEnq},
            {kAck, RegisterFrame("payload", ETX, 0x01)},
            {kNak, RegisterFrame("payload")}});
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), ACK);
  ExpectScriptKept();
  EXPECT_STREQ(FrameBuffer, "payload");
  EXPECT_EQ(ReceivedPayloadLength(), 7);
  EXPECT_EQ(FramesReceived, 1);
}

// The third bad frame in a row ends reception with NAK, after only two NAKs have been sent.
TEST_F(ScriptedLinkTest, ThreeBadRepliesAnswerNak) {
  const Bytes bad = RegisterFrame("payload", ETX, 0x20);
  reg.Play({{kEot, kEnq}, {kAck, bad}, {kNak, bad}, {kNak, bad}});
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), NAK);
  WaitMs(100);  // no fourth NAK
  ExpectScriptKept();
}

TEST_F(ScriptedLinkTest, ReplyOfEotAloneIsAnEmptyList) {
  reg.Play({{kEot, kEnq}, {kAck, kEot}});
  // The register answering the ACK with EOT instead of a frame means an empty list.
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), EOT);
  ExpectScriptKept();
}

TEST_F(ScriptedLinkTest, AnAnswerToEotOtherThanEnqIsReturned) {
  // Any answer to the opening EOT other than ENQ is returned as it stands, and no frame is
  // counted.
  reg.Play({{kEot, kEot}});
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), EOT);
  EXPECT_EQ(FramesReceived, 0);
  ExpectScriptKept();
}

TEST_F(ScriptedLinkTest, ReplyWithoutStxIsBadFormat) {
  reg.Play({{kEot, kEnq}, {kAck, B({'x', 'y', 0x03, 0x00})}});
  // A reply that does not start with STX returns 2 and sets LinkNoStx.
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), 2);
  EXPECT_EQ(LinkState.Errors, LinkNoStx);
  ExpectScriptKept();
}

// The register sends DLE, waits 300 ms and then sends ACK; the wait lasting at least 250 ms shows
// that DLE alone was not taken as the reply.
TEST_F(ScriptedLinkTest, DleIsNoAnswer) {
  // Alone, followed by the answer, and trailing the answer.
  reg.Play({{kEnq, B({0x10}), 300, kAck}});
  unsigned start = NowMs();
  EXPECT_EQ(SendByteAwaitReply(ENQ, 50), ACK);
  EXPECT_GE(NowMs() - start, 250u);
  // A DLE after the answer, or before it, does not change the answer that is read.
  reg.Play({{kEnq, B({0x06, 0x10})}});
  EXPECT_EQ(SendByteAwaitReply(ENQ, 50), ACK);
  reg.Play({{kEnq, B({0x10, 0x15})}});
  EXPECT_EQ(SendByteAwaitReply(ENQ, 50), NAK);
}

// A frame with an empty payload fills 7 positions, copies nothing into the buffer and reports a
// payload length of 0.
TEST_F(ScriptedLinkTest, SevenByteFrameLeavesTheBufferAlone) {
  std::strcpy(FrameBuffer, "before");
  reg.Play({{kEot, kEnq}, {kAck, RegisterFrame("")}});
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), ACK);
  EXPECT_EQ(LinkState.Position, 7);
  EXPECT_STREQ(FrameBuffer, "before");
  EXPECT_EQ(ReceivedPayloadLength(), 0);
  ExpectScriptKept();
}

TEST_F(ScriptedLinkTest, BusyCheckByteThenSilenceIsNoBusy) {
  // A ',' after a frame, followed by silence to the next ENQ, returns 0 and does not set the busy
  // bit.
  reg.Play({{PcFrame("abc"), B({','})}, {kEnq, {}}});
  EXPECT_EQ(SendFrame("abc", 0, ETX), 0);
  EXPECT_EQ(LinkState.Errors, 0);  // the job reports no answer
  ExpectScriptKept();
}

// Once frames have come, EndTransfer sends EOT and returns EOT without waiting for a reply.
TEST_F(ScriptedLinkTest, EndTransferAfterFramesDoesNotWait) {
  reg.Play({{kEot, kEnq}, {kAck, RegisterFrame("one")}, {kEot, {}}});
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), ACK);
  unsigned start = NowMs();
  EXPECT_EQ(EndTransfer(), EOT);
  EXPECT_LT(NowMs() - start, 900u);
  ExpectScriptKept();
}

TEST_F(ScriptedLinkTest, EndTransferWithoutFramesTakesTheAnswer) {
  // With no frames received, EndTransfer returns the register's answer to its EOT.
  reg.Play({{kEot, kAck}});
  EXPECT_EQ(EndTransfer(), ACK);
  ExpectScriptKept();
}

// Error frames.

TEST_F(ScriptedLinkTest, ErrorFrameAfterTheRequestIsFetched) {
  // A 0x40 answer to the command announces an error frame. The program fetches it through EOT, ENQ
  // and ACK and reads the number from the payload: "0010" gives 10.
  reg.Play({{kEnq, kAck}, {PcFrame("S01"), B({0x40})}, {kEot, kEnq}, {kAck, RegisterFrame("0010")}});
  EXPECT_EQ(SendCommand("S01"), ERROR_FRAME);
  EXPECT_EQ(LinkState.Errors, LinkErrorFrame);
  EXPECT_EQ(ErrorFrameNumber(), 10);
  ExpectScriptKept();
}

TEST_F(ScriptedLinkTest, ErrorFrameAfterADataFrameIsFetchedWithoutEot) {
  // With FramesReceived already 1, the fetch starts straight with ACK. "0007x" gives 7, so only
  // the first four digits count.
  FramesReceived = 1;  // frames of this transfer came already: no EOT first
  reg.Play({{PcFrame("DabU"), B({0x40})}, {kAck, RegisterFrame("0007x")}});
  EXPECT_EQ(SendDataFrame("DabU", ETX), ERROR_FRAME);
  EXPECT_EQ(LinkState.Errors, LinkErrorFrame);
  EXPECT_EQ(ErrorFrameNumber(), 7);
  ExpectScriptKept();
}

// Steps played after the 0x40 announcement, and the Errors bits expected once the fetch fails.
struct UnfetchedCase {
  const char* what;
  std::vector<scripted::Step> afterAnnounce;
  int errors;
};

TEST_F(ScriptedLinkTest, AnnouncedErrorFrameNotFetchedLeavesNoErrorBit) {
  const Bytes bad = RegisterFrame("0010", ETX, 0x01);
  const UnfetchedCase cases[] = {
      {"no ENQ", {{kEot, kNak}}, 0},
      {"three bad frames", {{kEot, kEnq}, {kAck, bad}, {kNak, bad}, {kNak, bad}}, 0},
      {"no STX", {{kEot, kEnq}, {kAck, B({'0', '0', '1', '0'})}}, LinkNoStx},
      {"too short for its number", {{kEot, kEnq}, {kAck, RegisterFrame("00")}}, LinkNoStx},
  };
  // In every case the command still returns ERROR_FRAME, but LinkErrorFrame is never set. Only the
  // missing-STX and the too-short payload cases set LinkNoStx.
  for (const UnfetchedCase& c : cases) {
    ResetLinkState();
    // A stale error frame must not be taken for this one.
    std::memcpy(LinkState.Frame, RegisterFrame("0016").data(), 11);
    std::vector<scripted::Step> steps{{kEnq, kAck}, {PcFrame("S01"), B({0x40})}};
    steps.insert(steps.end(), c.afterAnnounce.begin(), c.afterAnnounce.end());
    reg.Play(steps);
    EXPECT_EQ(SendCommand("S01"), ERROR_FRAME) << c.what;
    EXPECT_EQ(LinkState.Errors, c.errors) << c.what;
    // Gives any stray byte time to reach the script before the check.
    WaitMs(50);
    ExpectScriptKept();
  }
}

// The operator's abort, pressed while a reply frame is half received.
unsigned PressAt = 0;
// Installed as the message pump. Once PressAt is set, it calls SetLinkAbort as soon as 300 ms have
// passed.
void PressEndButtonLater() {
  if (PressAt != 0 && NowMs() - PressAt >= 300) SetLinkAbort();
}

TEST_F(ScriptedLinkTest, AbortStopsTheWaitInTheMiddleOfAFrame) {
  Bytes frame = RegisterFrame("half a frame");
  // Cutting the frame to 8 bytes keeps it from ever completing, so only the abort can end the
  // wait.
  frame.resize(8);
  reg.Play({{kEot, kEnq}, {kAck, frame}, {kNak, {}}});
  platform::SetMessagePump(PressEndButtonLater);
  PressAt = NowMs();
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), 0);
  unsigned took = NowMs() - PressAt;
  platform::SetMessagePump(nullptr);
  PressAt = 0;
  EXPECT_LT(took, 1500u);  // far less than the 4 s of a silent frame
  EXPECT_EQ(LinkState.Errors, LinkAbort);
  // The unfinished frame is refused with one NAK; the next attempt ends at
  // once on the abort bit, before waiting for anything.
  WaitMs(100);
  ExpectScriptKept();
  // The refused partial frame leaves the receive position back at 0.
  EXPECT_EQ(LinkState.Position, 0);
  // The bit survives the start of the next reception; the wait ends at once.
  StartFrameReceive(ACK);
  EXPECT_EQ(LinkState.Errors, LinkAbort);
  EXPECT_EQ(SendByteAwaitReply(ENQ, 50), 0);
}

// STX, 297 characters, ETX and a check: collection stops at position 256 and sets LinkOverrun, and
// the frame is never flagged complete, though LastByte still holds the last byte.
TEST(FrameCollection, OverlongFrameOverrunsTheBuffer) {
  ResetLinkState();
  LinkState.Mode = 1;
  OnReceivedByte(STX);
  for (int i = 0; i < 297; ++i) OnReceivedByte('x');
  OnReceivedByte(ETX);
  OnReceivedByte(0x55);
  EXPECT_EQ(LinkState.Position, 256);
  EXPECT_EQ(LinkState.Errors, LinkOverrun);
  EXPECT_EQ(LinkState.Flags, LinkByteArrived);  // the end byte was dropped
  EXPECT_EQ(LinkState.LastByte, 0x55);
}

// A frame is flagged complete only when the byte after its end byte arrives. STX, 'a', ETB and the
// check make position 4.
TEST(FrameCollection, CompleteOnceTheByteAfterTheEndCame) {
  ResetLinkState();
  LinkState.Mode = 1;
  for (uint8_t b : {STX, uint8_t('a'), ETB}) OnReceivedByte(b);
  EXPECT_EQ(LinkState.Flags, LinkByteArrived);
  OnReceivedByte(0x76);
  EXPECT_EQ(LinkState.Flags, LinkByteArrived | LinkFrameComplete);
  EXPECT_EQ(LinkState.Position, 4);
}

TEST(PortOpen, MissingDeviceIs202) {
  // The COMn environment variable gives the device path for port n. A path that cannot be opened
  // makes OpenPortForJob return 202 and leaves the port closed.
  setenv("COM98", "/nonexistent/tty", 1);
  EXPECT_EQ(OpenPortForJob(98, 9600), 202);
  EXPECT_EQ(ComPort.IsOpen(), 0);
}

}  // namespace
