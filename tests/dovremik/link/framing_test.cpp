/*
 * Drives the link layer against the simulated register through LinkTest. It covers connecting by
 * ping, probing model codes row by row through the model table, refused and NAKed commands,
 * damaged data packets, aborts and the baud rate. The simulator logs every packet the program
 * sends, so tests check both the status left in JobStatus and the exact order of pings, commands
 * and NAKs. Faults are set in the simulator through sim.Change before the call under test.
 */
#include "frame/timing.h"
#include "platform/message_pump.h"
#include "tests/dovremik/link/link_fixture.h"

namespace {

// Model codes of the table rows from..to, in order.
// The model codes of the table's rows 0 to 37 in their documented order,
// typed here so that a reordered or changed table fails.
constexpr uint8_t kRowCodes[] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
    0x0D, 0x0E, 0x14, 0x15, 0x16, 0x17, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x40, 0x41,
    0x42, 0x43, 0x46, 0x47, 0x48, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0xFF,
};

// Both ends are inclusive and must lie within 0 to 37: RowCodes(34, 37) gives 0x4D, 0x4E, 0x4F,
// 0xFF.
std::vector<uint8_t> RowCodes(int from, int to) {
  return std::vector<uint8_t>(kRowCodes + from, kRowCodes + to + 1);
}

// Returns a with b appended; a is taken by value, so the caller's vector is left untouched.
std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(LinkTest, ModelCodesAreOfferedInTableOrderUntilOneIsAccepted) {
  sim.Change([&](auto& state, auto&) { state.acceptedModels = {0x4B}; });
  ASSERT_TRUE(QueryRegisterInfo()) << JobStatus;
  // Row 0 three times, then each following row once up to 0x4B (row 32).
  std::vector<uint8_t> expected = Join({0x00, 0x00}, RowCodes(0, 32));
  std::vector<uint8_t> offered = OfferedModels();
  // The log may go on past the accepted code, so only its beginning is compared.
  ASSERT_GE(offered.size(), expected.size());
  EXPECT_EQ(std::vector<uint8_t>(offered.begin(), offered.begin() + expected.size()), expected);
  EXPECT_EQ(CurrentModelCode(), 0x4B);
  EXPECT_STREQ(RegisterInfo.RegisterName, "roze2000T-F");
}

// Each model code offered goes after a ping of its own.  The current row
// has three ping attempts in all; a later row only one, so a lost ping there
// ends the probing.
TEST_F(LinkTest, EachLaterModelRowHasOnePingAttempt) {
  sim.Change([&](auto& state, auto&) { state.acceptedModels = {0x02}; });
  ASSERT_TRUE(QueryRegisterInfo()) << JobStatus;
  std::string order;
  for (const sim::LoggedPacket& p : sim.Log()) {
    if (p.type == PacketPing) order += 'p';
    if (p.type == PacketCommand) order += 'c';
  }
  // Row 0 three times, row 1, row 2 accepted, then the data's ping.
  EXPECT_EQ(order.substr(0, 11), "pcpcpcpcpcp");
  EXPECT_EQ(OfferedModels(), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x01, 0x02}));
}

// Row 34's three pings are answered and each offer of 0x4D is refused. The fourth ping, for row
// 35, gets no answer, so probing stops with 201 after four pings and three offers.
TEST_F(LinkTest, LostPingOnALaterModelRowEndsTheProbing) {
  SetCurrentModelCode(0x4D);  // row 34
  sim.Change([&](auto& state, auto& faults) {
    state.acceptedModels = {0x4F};
    faults.pingsBeforeSilence = 3;  // the current row's three
    faults.silentPings = 1;
  });
  EXPECT_EQ(ConnectRegister(IdentifyPacket), 201);
  EXPECT_EQ(sim.LogOfType(PacketPing).size(), 4u);
  EXPECT_EQ(OfferedModels(), (std::vector<uint8_t>{0x4D, 0x4D, 0x4D}));
}

TEST_F(LinkTest, ProbingStartsFromTheCurrentModel) {
  SetCurrentModelCode(0x4D);  // row 34
  sim.Change([&](auto& state, auto&) { state.acceptedModels = {0x4F}; });
  ASSERT_TRUE(QueryRegisterInfo()) << JobStatus;
  std::vector<uint8_t> offered = OfferedModels();
  std::vector<uint8_t> expected{0x4D, 0x4D, 0x4D, 0x4E, 0x4F};
  ASSERT_GE(offered.size(), expected.size());
  EXPECT_EQ(std::vector<uint8_t>(offered.begin(), offered.begin() + 5), expected);
}

// The first pass offers 6 codes: 0x4D three times, then rows 35 to 37. The second offers 40: 0x00
// three times, then rows 1 to 37. That makes 46 offers in all before status 48.
TEST_F(LinkTest, RefusedModelEverywhereRunsASecondPassAndEndsWith48) {
  SetCurrentModelCode(0x4D);
  sim.Change([&](auto& state, auto&) { state.acceptedModels = {0x99}; });
  EXPECT_FALSE(QueryRegisterInfo());
  EXPECT_EQ(JobStatus, 48);
  // First pass from the current row to the spare row, second from row 0.
  std::vector<uint8_t> first = Join({0x4D, 0x4D}, RowCodes(34, 37));
  std::vector<uint8_t> second = Join({0x00, 0x00}, RowCodes(0, 37));
  EXPECT_EQ(OfferedModels(), Join(first, second));
  EXPECT_TRUE(sim.LogOfType(PacketEnd).empty());  // a refused command is not closed
}

// commands counts the command packets the simulator received.
struct RefusalCase {
  const char* what;
  std::function<void(sim::RegisterState&, sim::Faults&)> setup;
  int expect;
  size_t commands;
};

// Error 66 ends at once with 205 after one command, and a NAK on every one of 40 commands also
// gives 205. Error 3 becomes the status itself. Two NAKs followed by acceptance end with 0 after
// three commands.
const RefusalCase Refusals[] = {
    {"66 ends the walk at once",
     [](sim::RegisterState& s, sim::Faults&) { s.commandErrors[0xFF] = 66; }, 205, 1},
    {"NAK on every row",
     [](sim::RegisterState&, sim::Faults& f) { f.nakCommands = 1000; }, 205, 40},
    {"a register error ends the attempt",
     [](sim::RegisterState& s, sim::Faults&) { s.commandErrors[0xFF] = 3; }, 3, 1},
    {"NAK twice, then accepted",
     [](sim::RegisterState&, sim::Faults& f) { f.nakCommands = 2; }, 0, 3},
};

class RefusalTest : public LinkTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, EndsTheConnection) {
  const RefusalCase& c = GetParam();
  sim.Change(c.setup);
  StartCommand(IdentifyPacket);
  EXPECT_EQ(JobStatus, c.expect);
  EXPECT_EQ(sim.Commands().size(), c.commands);
}

INSTANTIATE_TEST_SUITE_P(Answers, RefusalTest, ::testing::ValuesIn(Refusals));

// The three unanswered pings take at least 2.9 seconds together; the break flag set afterwards
// applies to later pings.
TEST_F(LinkTest, SilentRegisterGives201AfterThreePings) {
  sim.Change([&](auto&, auto& faults) { faults.silent = true; });
  unsigned start = NowMs();
  EXPECT_FALSE(QueryRegisterInfo());
  unsigned took = NowMs() - start;
  EXPECT_EQ(JobStatus, 201);
  EXPECT_EQ(sim.LogOfType(PacketPing).size(), 3u);
  EXPECT_TRUE(sim.LogOfType(PacketCommand).empty());
  EXPECT_TRUE(LinkFlags & LinkWakeBreak);  // later pings wake it with a break
  EXPECT_GE(took, 2900u);
  EXPECT_LT(took, 10000u);
}

// A pass that starts from the first row pings only twice.
TEST_F(LinkTest, ProbePassFromTheFirstRowPingsTwice) {
  sim.Change([&](auto&, auto& faults) { faults.silent = true; });
  LinkFlags = LinkProbeFromFirst | LinkWakeBreak;
  EXPECT_EQ(ConnectRegister(IdentifyPacket), 201);
  EXPECT_EQ(sim.LogOfType(PacketPing).size(), 2u);
}

TEST_F(LinkTest, PingAnsweredLateIsRetried) {
  sim.Change([&](auto&, auto& faults) { faults.silentPings = 1; });
  ASSERT_TRUE(QueryRegisterInfo()) << JobStatus;
  EXPECT_EQ(sim.LogOfType(PacketPing).size(), 3u);  // lost one, then connection and data
}

// The port starts at 9600, and starting a command switches it to 38400.
TEST_F(LinkTest, ConnectionRunsAt38400WhateverTheRegisterLine) {
  ASSERT_EQ(ComPort.GetBaudRate(), 9600);
  ASSERT_EQ(StartCommand(IdentifyPacket), 0) << JobStatus;
  EXPECT_EQ(ComPort.GetBaudRate(), 38400);
}

// Row 10's wake flag clears the break that was set before, and a ping becomes due.
TEST_F(LinkTest, WakeFlagOfTheAcceptedRowDecidesTheBreak) {
  LinkFlags = LinkWakeBreak;
  SetCurrentModelCode(0x0A);  // row 10 wakes without a break
  ASSERT_EQ(StartCommand(IdentifyPacket), 0);
  EXPECT_FALSE(LinkFlags & LinkWakeBreak);
  EXPECT_TRUE(LinkFlags & LinkPingDue);
}

// naks counts the status packets the program sent whose data is the single byte 1.
struct DataFaultCase {
  const char* what;
  std::function<void(sim::RegisterState&, sim::Faults&)> setup;
  int expect;
  size_t naks;  // NAKs the program sent
};

// Builds the decimals data packet; a non-zero sumDelta alters its checksum.
sim::Bytes DecimalsPacket(int sumDelta) {
  return LinePacket(PacketData, sim::DecimalsRecord(2, 3, 0, 1), sumDelta);
}

// One bad sum is NAKed once and the resent packet accepted, while three bad sums give 203 after
// three NAKs. A bad start byte three times gives 202. A status packet without its code gives 202
// and a two-byte one gives 204, neither NAKed. Status 2 counts as an acknowledgement.
const DataFaultCase DataFaults[] = {
    {"one bad sum is retried", [](sim::RegisterState&, sim::Faults& f) { f.badSums = 1; }, 0, 1},
    {"three bad sums give 203", [](sim::RegisterState&, sim::Faults& f) { f.badSums = 3; }, 203,
     3},
    {"an end packet after the NAK keeps 203",
     [](sim::RegisterState&, sim::Faults& f) {
       f.rawAnswers = {LinePacket(PacketStatus, {0}), LinePacket(PacketStatus, {0}),
                       DecimalsPacket(1), LinePacket(PacketEnd, {0})};
     },
     203, 2},
    {"an end packet in place of the data gives 207",
     [](sim::RegisterState& s, sim::Faults&) { s.readReplies[0x81] = {}; }, 207, 1},
    {"a bad start byte", [](sim::RegisterState&, sim::Faults& f) {
       f.rawAnswers = {LinePacket(PacketStatus, {0}), LinePacket(PacketStatus, {0}),
                       ByteList({0xFD}), ByteList({0xFD}), ByteList({0xFD})};
     },
     202, 3},
    {"a status packet without its code",
     [](sim::RegisterState&, sim::Faults& f) { f.rawAnswers = {LinePacket(PacketStatus, {})}; },
     202, 0},
    {"a status packet too long for its bound",
     [](sim::RegisterState&, sim::Faults& f) {
       f.rawAnswers = {LinePacket(PacketStatus, {0, 0})};
     },
     204, 0},
    {"status 2 acknowledges",
     [](sim::RegisterState&, sim::Faults& f) { f.rawAnswers = {LinePacket(PacketStatus, {2})}; },
     0, 0},
};

class DataFaultTest : public LinkTest, public ::testing::WithParamInterface<DataFaultCase> {};

TEST_P(DataFaultTest, GivesItsResult) {
  const DataFaultCase& c = GetParam();
  sim.Change(c.setup);
  ReadDecimals();
  EXPECT_EQ(JobStatus, c.expect);
  size_t naks = 0;
  for (const sim::LoggedPacket& p : sim.LogOfType(PacketStatus))
    if (p.data == sim::Bytes{1}) ++naks;
  EXPECT_EQ(naks, c.naks);
  // For 207, the register's end packet is answered with an end packet carrying 0.
  if (c.expect == 207) {
    // The register's end was answered with the program's own.
    ASSERT_FALSE(sim.LogOfType(PacketEnd).empty());
    EXPECT_EQ(sim.LogOfType(PacketEnd).back().data, sim::Bytes{0});
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, DataFaultTest, ::testing::ValuesIn(DataFaults));

// The 50 ms wait lets the stray status packet reach the input before the first send.
TEST_F(LinkTest, StaleBytesBeforeASendAreDiscarded) {
  // A late error answer of an earlier exchange must not answer the ping.
  sim.Inject(LinePacket(PacketStatus, {5}));
  WaitMs(50);
  ASSERT_TRUE(QueryRegisterInfo()) << JobStatus;
}

// After a write command starts no ping is due. The register's NAK to the end packet leaves the
// status at 0, and the data reaches the register once.
TEST_F(LinkTest, WriteEndsWithStatus0WhateverTheEndAnswer) {
  sim.Change([&](auto& state, auto&) {
    state.endAnswer = 1;  // NAK to the end packet
  });
  Packet cmd = MakeCommandPacket(0x05, 1, 2);
  ASSERT_EQ(StartCommand(cmd), 0);
  EXPECT_FALSE(LinkFlags & LinkPingDue);
  Packet& data = PacketBuffer;
  data.type = PacketData;
  data.SetLength(3);
  data.data[0] = 7, data.data[1] = 8, data.data[2] = 9;
  ASSERT_EQ(SendPacketAwaitAck(data), 0);
  EndCommand(cmd, 0);
  EXPECT_EQ(JobStatus, 0);
  // The simulator is stopped before its state is read, so no later packet can change it.
  sim.Stop();
  const std::vector<sim::Bytes> expected{sim::Bytes{7, 8, 9}};
  std::vector<sim::Bytes> written;
  sim.Change([&](auto& state, auto&) { written = state.written[0x05]; });
  EXPECT_EQ(written, expected);
}

// Status 216 sticks: the connection returns it without sending a ping, and neither EndCommand nor
// RequestBlock overwrites it.
TEST_F(LinkTest, AbortIsNeverReset) {
  JobStatus = 216;
  EXPECT_EQ(ConnectRegister(IdentifyPacket), 216);
  Packet write = MakeCommandPacket(0x05, 0, 0);
  EndCommand(write, 0);
  EXPECT_EQ(JobStatus, 216);
  EXPECT_FALSE(RequestBlock(IdentifyPacket, PacketBuffer, 87));
  EXPECT_EQ(JobStatus, 216);
  EXPECT_TRUE(sim.LogOfType(PacketPing).empty());
}

unsigned AbortAfter = 0;
// Unsigned subtraction keeps this right across wraparound. With AbortAfter at 1000, at 999 the
// difference is 0xFFFFFFFF and nothing happens; from 1000 on it is small and the abort is
// requested.
void AbortingPump() {
  if (NowMs() - AbortAfter < 0x80000000u) RequestAbort();
}

// The pump requests the abort after about 300 ms, well before the silent pings would run out.
TEST_F(LinkTest, AbortEndsTheWaitForASilentRegister) {
  sim.Change([&](auto&, auto& faults) { faults.silent = true; });
  AbortAfter = NowMs() + 300;
  platform::SetMessagePump(AbortingPump);
  unsigned start = NowMs();
  EXPECT_FALSE(QueryRegisterInfo());
  platform::SetMessagePump(nullptr);
  EXPECT_EQ(JobStatus, 216);
  EXPECT_LT(NowMs() - start, 2000u);
}

struct PingNumberCase {
  const char* text;
  uint8_t expect;
};

// At most the first two characters are read as a decimal number: "015" gives 1 and "994" gives 99.
const PingNumberCase PingNumbers[] = {{"01P", 1}, {"23", 23}, {"015", 1}, {"994", 99}, {"7", 7}};

TEST_F(LinkTest, PingCarriesTheRegisterNumber) {
  for (const PingNumberCase& c : PingNumbers) {
    SetPingRegister(c.text);
    EXPECT_EQ(PingPacket.data[0], c.expect) << c.text;
  }
  SetPingRegister("015");
  ASSERT_TRUE(QueryRegisterInfo());
  // The number goes on the wire as the ping's single data byte.
  EXPECT_EQ(sim.LogOfType(PacketPing).front().data, sim::Bytes{1});
}

}  // namespace
