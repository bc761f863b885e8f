// The simulated register's conversation and faults, through the program's
// own link functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quarnel/job_request.h"
#include "quarnel/link/frame_protocol.h"
#include "quarnel/link_state.h"
#include "tests/quarnel/link/link_fixture.h"

namespace {

// Requests for the simulator, plus a way to change only its faults.
class SimTest : public SimLinkTest {
 protected:
  // A request for job `letter` in `mode`.
  static std::string Request(char letter, char mode = '0') {
    // Positions 5 and 6 take the job letter and mode, and the request ends with the code 583017.
    std::string r = "S000000000000000000000000000000000583017";
    r[5] = letter;
    r[6] = mode;
    return r;
  }
  template <class F>
  void Faults(F f) {
    sim.Change([&](sim::QuarnelState&, sim::QuarnelFaults& x) { f(x); });
  }
};

// Each record comes as one frame, then EOT ends the list, and EndTransfer answers EOT.
TEST_F(SimTest, ReadsOneRecordPerFrameThenEot) {
  sim.Change([&](auto& state, auto&) { state.records['P'] = {"PLU 1", "PLU 2"}; });
  ASSERT_EQ(SendCommand(Request('P').c_str()), ACK);
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), ACK);
  EXPECT_STREQ(FrameBuffer, "PLU 1");
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), ACK);
  EXPECT_STREQ(FrameBuffer, "PLU 2");
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), EOT);
  EXPECT_EQ(EndTransfer(), EOT);
  // The header names the slave register and the job.
  EXPECT_EQ(LinkState.Frame[1], 'D');
  EXPECT_EQ(LinkState.Frame[4], 'P');
}

TEST_F(SimTest, EarlyEotCutsTheList) {
  sim.Change([&](auto& state, auto& faults) {
    state.records['P'] = {"1", "2", "3", "4"};
    // With eotAfter 1 the register sends EOT after the first of four records.
    faults.eotAfter = 1;
  });
  ASSERT_EQ(SendCommand(Request('P').c_str()), ACK);
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), ACK);
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), EOT);
}

TEST_F(SimTest, EmptyTextIsAFrameWithoutPayload) {
  sim.Change([&](auto& state, auto&) { state.records['P'] = {"", "PLU 2"}; });
  ASSERT_EQ(SendCommand(Request('P').c_str()), ACK);
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), ACK);
  // An empty record still arrives as a frame, filling 7 positions.
  EXPECT_EQ(LinkState.Position, 7);
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), ACK);
  EXPECT_STREQ(FrameBuffer, "PLU 2");
}

TEST_F(SimTest, EotInPlaceOfAck) {
  // The second ENQ that opens a request.
  Faults([](sim::QuarnelFaults& f) { f.enquiriesBeforeEot = 1; });
  EXPECT_EQ(SendCommand(Request('a', '2').c_str()), ACK);
  EXPECT_EQ(EndTransfer(), EOT);
  EXPECT_EQ(SendCommand(Request('a', '2').c_str()), EOT);
  EXPECT_EQ(SendCommand(Request('a', '2').c_str()), ACK);
  EXPECT_EQ(EndTransfer(), EOT);
  // The request of one letter.
  Faults([](sim::QuarnelFaults& f) { f.eotJob = 'C'; });
  EXPECT_EQ(SendCommand(Request('C', '1').c_str()), EOT);
  // Its second written frame, which the register does not take.
  Faults([](sim::QuarnelFaults& f) { f.eotFrameAt = 2; });
  ASSERT_EQ(SendCommand(Request('C', '1').c_str()), ACK);
  EXPECT_EQ(SendDataFrame("D01Cfirst", ETX), ACK);
  EXPECT_EQ(SendDataFrame("D01Csecond", ETX), EOT);
  EXPECT_EQ(sim.Written().at('C'), std::vector<std::string>{"D01Cfirst"});
  EXPECT_EQ(LinkState.Errors, 0);
}

// Written frames are stored under their job letter whether they end with ETX or ETB, and the
// logged request's mode and code can be read back.
TEST_F(SimTest, WrittenFramesAreKeptPerJobLetter) {
  ASSERT_EQ(SendCommand(Request('C', '1').c_str()), ACK);
  EXPECT_EQ(SendDataFrame("D01Cfirst", ETX), ACK);
  EXPECT_EQ(SendDataFrame("D01Csecond", ETB), ACK);
  EXPECT_EQ(EndTransfer(), EOT);
  const auto written = sim.Written();
  ASSERT_EQ(written.count('C'), 1u);
  EXPECT_EQ(written.at('C'), (std::vector<std::string>{"D01Cfirst", "D01Csecond"}));
  ASSERT_EQ(sim.Requests().size(), 1u);
  EXPECT_EQ(sim.Requests()[0].Mode(), '1');
  EXPECT_EQ(sim.Requests()[0].Code(), "583017");
}

// The second data frame is answered with error frame 9, which sets LinkErrorFrame.
TEST_F(SimTest, ErrorFrameAnswersTheNthDataFrame) {
  sim.Change([&](auto&, auto& faults) {
    faults.dataFrameError = 9;
    faults.dataFrameErrorAt = 2;
  });
  ASSERT_EQ(SendCommand(Request('A', '1').c_str()), ACK);
  EXPECT_EQ(SendDataFrame("D01Aone", ETX), ACK);
  EXPECT_EQ(SendDataFrame("D01Atwo", ETX), ERROR_FRAME);
  EXPECT_EQ(LinkState.Errors, LinkErrorFrame);
  EXPECT_EQ(ErrorFrameNumber(), 9);
}

// The error frame is announced but never sent: the command still returns ERROR_FRAME.
TEST_F(SimTest, AnnouncedErrorFrameNeverSent) {
  sim.Change([&](auto& state, auto& faults) {
    state.requestErrors['P'] = 10;
    faults.errorFrameWithheld = true;
  });
  EXPECT_EQ(SendCommand(Request('P').c_str()), ERROR_FRAME);
  EXPECT_EQ(LinkState.Errors, 0);  // the job reports no answer, not error 10
}

TEST_F(SimTest, BusyAlwaysAndOnce) {
  // busy -1 answers busy every time. busy 1 answers busy once, and the command's retry then goes
  // through.
  sim.Change([&](auto&, auto& faults) { faults.busy = -1; });
  EXPECT_EQ(SendCommand(Request('P').c_str()), BUSY);
  EXPECT_EQ(LinkState.Errors, LinkBusy);
  // Clears LinkBusy so the next case starts with no error bits.
  LinkState = LinkStateRecord{};
  Faults([](sim::QuarnelFaults& f) { f.busy = 1; });
  EXPECT_EQ(SendCommand(Request('P').c_str()), ACK);
  EXPECT_EQ(LinkState.Errors, 0);
}

TEST_F(SimTest, NakToTheProgramsFrames) {
  // Three NAKs are still within the resends, but four return NAK.
  sim.Change([&](auto&, auto& faults) { faults.nakFrames = 3; });
  EXPECT_EQ(SendCommand(Request('a', '2').c_str()), ACK);
  EXPECT_EQ(EndTransfer(), EOT);  // a zero job is the request alone
  Faults([](sim::QuarnelFaults& f) { f.nakFrames = 4; });
  EXPECT_EQ(SendCommand(Request('P').c_str()), NAK);
}

// Two bad checks are recovered by resends; three end reception with NAK.
TEST_F(SimTest, BadCheckBytesAreSentAgain) {
  sim.Change([&](auto& state, auto& faults) {
    state.records['P'] = {"PLU 1"};
    faults.badChecks = 2;
  });
  ASSERT_EQ(SendCommand(Request('P').c_str()), ACK);
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), ACK);
  EXPECT_STREQ(FrameBuffer, "PLU 1");
  EndTransfer();
  Faults([](sim::QuarnelFaults& f) { f.badChecks = 3; });
  ASSERT_EQ(SendCommand(Request('P').c_str()), ACK);
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), NAK);
}

TEST_F(SimTest, ReplyWithoutStx) {
  sim.Change([&](auto& state, auto& faults) {
    state.records['P'] = {"PLU 1"};
    faults.noStx = 1;
  });
  ASSERT_EQ(SendCommand(Request('P').c_str()), ACK);
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), 2);
  EXPECT_EQ(LinkState.Errors, LinkNoStx);
}

// An overlong reply is not taken and sets LinkOverrun, whatever other bits it sets.
TEST_F(SimTest, OverlongReplyOverrunsTheBuffer) {
  sim.Change([&](auto& state, auto& faults) {
    state.records['P'] = {"PLU 1"};
    faults.overlong = true;
  });
  ASSERT_EQ(SendCommand(Request('P').c_str()), ACK);
  EXPECT_NE(ReceiveDataFrame(FrameBuffer), ACK);
  EXPECT_EQ(LinkState.Errors & LinkOverrun, LinkOverrun);
}

// A DLE before each of the register's answers does not disturb the conversation.
TEST_F(SimTest, DleBeforeEveryAnswer) {
  sim.Change([&](auto& state, auto& faults) {
    state.records['P'] = {"PLU 1"};
    faults.dleBeforeAnswers = true;
  });
  ASSERT_EQ(SendCommand(Request('P').c_str()), ACK);
  EXPECT_EQ(ReceiveDataFrame(FrameBuffer), ACK);
}

TEST_F(SimTest, SilenceIsNoAnswer) {
  // A silent register receives the ENQ and sends nothing back: the call returns 0 and sets no
  // error bit.
  sim.Change([&](auto&, auto& faults) { faults.silent = true; });
  EXPECT_EQ(SendByteAwaitReply(ENQ, 2), 0);
  EXPECT_EQ(LinkState.Errors, 0);
  EXPECT_EQ(sim.Received(), sim::Bytes{ENQ});
  EXPECT_TRUE(sim.Sent().empty());
}

}  // namespace
