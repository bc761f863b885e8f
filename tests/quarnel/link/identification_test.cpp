/*
 * Tests IdentifyRegister against the simulated register on port 8. It checks which job letters are
 * requested for each job, and what is stored from the answers: device version, price decimals, VAT
 * rates, department flags and the AND of those flags. It also covers how a short payload, an error
 * frame or a busy answer ends identification. Job writes register 01/02, the job letter and the
 * mode into JobRequest. Letters joins, in order, the letters of the requests the simulator logged,
 * and the simulator's records map holds the payloads answered for each letter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/output.h"
#include "quarnel/job_request.h"
#include "quarnel/link/frame_protocol.h"
#include "quarnel/link/identification.h"
#include "quarnel/link_state.h"
#include "quarnel/register_state.h"
#include "tests/quarnel/link/link_fixture.h"

namespace {

class IdentifyTest : public SimLinkTest {
 protected:
  // The job's request: register 01/02, the job letter and mode.
  void Job(char letter, char mode = '0') {
    std::memcpy(JobRequest + RequestMasterAt, "0102", 4);
    JobRequest[RequestJobAt] = letter;
    JobRequest[RequestModeAt] = mode;
  }
  std::string Letters() {
    std::string s;
    for (const auto& r : sim.Requests()) s += r.Job();
    return s;
  }
};

// Job P requests only Z and A. Version 20 appears in the memo line as "v2.0", and
// DepartmentFlagsAnd stays 0 because no T request is made.
TEST_F(IdentifyTest, VersionAndDecimalsOnlyForJobP) {
  sim.Change([&](auto& state, auto&) {
    state.version = 20;
    state.priceDecimals = 3;
  });
  Job('P', '1');
  JobRequest[RequestSkipZeroAt] = '1';
  std::memcpy(JobRequest + RequestFromAt, "0000000000007", 13);
  // Identification sends requests of its own but must leave the job's request, including its
  // skip-zero and from fields, exactly as it was.
  const std::string before = JobRequest;
  WriteOutput("\n.Pripájam");
  EXPECT_EQ(IdentifyRegister(), ACK);
  EXPECT_EQ(DeviceVersion, 20);
  EXPECT_EQ(PriceDecimals, 3);
  EXPECT_EQ(DepartmentFlagsAnd, 0);
  EXPECT_EQ(MemoLines().back(), ".Pripájam TR6000 v2.0");
  EXPECT_EQ(Letters(), "ZA");
  // Every request reads all records of the job's registers with the code.
  for (const auto& r : sim.Requests()) {
    EXPECT_EQ(r.text.substr(0, 5), "S0102");
    EXPECT_EQ(r.text.substr(6), "0000000000000000000000000000583017");
  }
  EXPECT_EQ(std::string(JobRequest), before);
}

// A rate is read from characters 2 to 6 with two decimals: "0120000 " gives "20000", which is
// 20.0, and "0310500 " gives 10.5. The two slots after the last rate hold 0.0 and then -1.0.
TEST_F(IdentifyTest, ThreeVatRatesThenEndOfList) {
  sim.Change([&](auto& state, auto&) { state.records['K'] = {"0120000 ", "0205000 ", "0310500 "}; });
  Job('U');
  TaxRates[3] = 0;
  EXPECT_EQ(IdentifyRegister(), ACK);
  EXPECT_EQ(Letters(), "ZAK");
  EXPECT_DOUBLE_EQ(TaxRates[0], 20.0);
  EXPECT_DOUBLE_EQ(TaxRates[1], 5.0);
  EXPECT_DOUBLE_EQ(TaxRates[2], 10.5);
  EXPECT_EQ(TaxRates[3], 0.0);
  EXPECT_EQ(TaxRates[4], -1.0);
}

// Below version 20 there is no T request. Flags are stored from index 1 with index 0 left at 0,
// and their AND is 3&3&2 = 2 or 3&3 = 3.
TEST_F(IdentifyTest, DepartmentFlagsOnlyFromVersion20) {
  struct Case {
    int version;
    std::vector<int> flags;
    const char* letters;
    int flagsAnd;
  };
  const Case cases[] = {
      {19, {3, 3, 2}, "ZA", 0},
      {20, {3, 3, 2}, "ZAT", 2},
      {25, {3, 3}, "ZAT", 3},
  };
  for (const Case& c : cases) {
    sim.Change([&](sim::QuarnelState& s, sim::QuarnelFaults&) {
      s.version = c.version;
      s.departmentFlags = c.flags;
      // Clearing the logged requests lets Letters show only this case's requests.
      s.requests.clear();
    });
    Job('X');
    EXPECT_EQ(IdentifyRegister(), ACK) << c.version;
    EXPECT_EQ(DeviceVersion, c.version);
    EXPECT_EQ(Letters(), c.letters) << c.version;
    EXPECT_EQ(DepartmentFlagsAnd, c.flagsAnd) << c.version;
    if (c.version >= 20) {
      EXPECT_EQ(DepartmentFlags[1], 3);
      EXPECT_EQ(DepartmentFlags[2], 3);
      EXPECT_EQ(DepartmentFlags[3], c.flags.size() > 2 ? 2 : 0);
    }
    EXPECT_EQ(DepartmentFlags[0], 0);
  }
}

// Of 42 flags only the first 40 are kept, so the trailing 2s do not lower the AND from 3.
TEST_F(IdentifyTest, DepartmentsPastTheFortiethAreIgnored) {
  std::vector<int> flags(40, 3);
  flags.push_back(2);
  flags.push_back(2);
  sim.Change([&](auto& state, auto&) { state.departmentFlags = flags; });
  Job('a');
  EXPECT_EQ(IdentifyRegister(), ACK);
  EXPECT_EQ(DepartmentFlags[40], 3);
  EXPECT_EQ(DepartmentFlagsAnd, 3);
  EXPECT_EQ(LinkState.Errors, 0);
}

TEST_F(IdentifyTest, ShortPayloadIsBadFormat) {
  struct Case {
    char letter;
    std::string payload;
    char job;
  };
  // Each payload is one character short of the position that letter's answer is read at.
  const Case cases[] = {
      {'Z', "POKLADNICA2", 'P'},                // version needs 12 characters
      {'A', std::string(25, ' '), 'P'},         // decimals at 25
      {'K', "01200", 'U'},                      // rate at 2 to 6
      {'T', std::string(43, ' '), 'X'},         // flag at 43
  };
  for (const Case& c : cases) {
    sim.Change([&](sim::QuarnelState& s, sim::QuarnelFaults&) {
      s.records.clear();
      s.records[c.letter] = {c.payload};
    });
    LinkState = LinkStateRecord{};
    // Filling the buffer with '7' keeps leftover characters from making a short payload look long
    // enough.
    std::memset(FrameBuffer, '7', sizeof FrameBuffer - 1);  // stale characters
    Job(c.job);
    EXPECT_EQ(IdentifyRegister(), 2) << c.letter;
    EXPECT_EQ(LinkState.Errors, LinkNoStx) << c.letter;
    // Closes the failed transfer so the next case starts a new one.
    EndTransfer();
  }
}

// An error frame on the A request stops identification after Z and A and reports error 12.
TEST_F(IdentifyTest, ErrorFrameStopsIt) {
  sim.Change([&](auto& state, auto&) { state.requestErrors['A'] = 12; });
  Job('P');
  EXPECT_EQ(IdentifyRegister(), ERROR_FRAME);
  EXPECT_EQ(LinkState.Errors, LinkErrorFrame);
  EXPECT_EQ(ErrorFrameNumber(), 12);
  EXPECT_EQ(Letters(), "ZA");
}

// A single busy answer is retried and leaves no error bit.
TEST_F(IdentifyTest, BusyOnceIsRetried) {
  sim.Change([&](auto&, auto& faults) { faults.busy = 1; });
  Job('P');
  EXPECT_EQ(IdentifyRegister(), ACK);
  EXPECT_EQ(LinkState.Errors, 0);
}

}  // namespace
