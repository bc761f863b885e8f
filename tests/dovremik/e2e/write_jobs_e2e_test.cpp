// Write, zero and sale jobs: what the register receives.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/dovremik/e2e/e2e_fixture.h"
#include "tests/sim/dovremik_sim_records.h"
#include "tests/support/skips.h"
#include "tests/support/table_dump.h"

namespace e2e {
namespace {

using sim::Bytes;

class WriteJob : public DovremikRun {
 protected:
  void SetUp() override {
    DovremikRun::SetUp();
    sim.Change([&](auto& state, auto&) { state.decimals = sim::DecimalsRecord(2, 3, 0x20, 1); });
    WriteIni();
  }
};

// Reads the PLU table with P0 into the job table, then writes it back with P1 and compares every
// packet with the records the register served.
TEST_F(WriteJob, PluTableGoesBackByteForByte) {
  std::vector<sim::NewerPlu> plus = {{"8580000000017", "\x80" "aj", sim::NewerPluFlags(3, 1), 0, 1234},
                                     {"12", "Mlieko", sim::NewerPluFlags(1, 4), 7, 59},
                                     {"4000000000004", "K\x7Bva", sim::NewerPluFlags(8, 2), 0, 16777217}};
  // The PLU numbers skip 3, so for the third record the block index in its packet (2) and its PLU
  // number (4) differ.
  const int numbers[] = {1, 2, 4};
  sim::RecordSet records;
  for (size_t i = 0; i < plus.size(); ++i) records[numbers[i]] = sim::NewerPluRecord(plus[i]);
  // The three records are served as replies to command 0x1D, each 38 bytes long.
  sim.Change([&](auto& state, auto&) { sim::ServeRecords(state, 0x1D, records, 38, true); });
  ASSERT_TRUE(Has(Run({"01", "P0"}).out, "OK."));

  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Has(r.out, "OK."));
  std::vector<sim::Command> commands = sim.Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back().code, 0x1D);
  // p1 is the first PLU number less one and p2 the count of records sent. Here PLU 1 gives 0 and
  // three records give 3, just as PLU 50 gives 49 in FirstRecordGivenWritesToTheTablesEnd.
  EXPECT_EQ(commands.back().p1, 0);
  EXPECT_EQ(commands.back().p2, 3);
  ASSERT_EQ(Written(0x1D).size(), 3u);
  for (size_t i = 0; i < plus.size(); ++i) {
    // A named PLU goes out with the state 3 in its flags.
    sim::NewerPlu sent = plus[i];
    // The flags of a record that was read do not show the state, so the expected packet adds state
    // 3 at bits 19-20.
    sent.flags |= 3u << 19;
    Bytes record = sim::NewerPluRecord(sent);
    // Only the record's first 34 bytes go out. With the 2-byte block index and the 2-byte PLU
    // number in front, each packet is 38 bytes.
    record.resize(34);
    // Each packet is block index i (0, 1, 2), the PLU number, then the shortened record, both
    // numbers as two little-endian bytes.
    EXPECT_EQ(Written(0x1D)[i], Cat({Le(static_cast<uint32_t>(i), 2), Le(static_cast<uint32_t>(numbers[i]), 2), record}))
        << "PLU " << numbers[i];
  }
}

// The VAT table is read with T0, checked as a DBF dump, then written back with T1 as a single
// packet.
TEST_F(WriteJob, VatTableRoundTrip) {
  sim::RecordSet rates;
  const char* names[] = {"DPH A", "DPH B", "Bez DPH", "Mimo"};
  const uint16_t hundredths[] = {2000, 1000, 0, 10000};
  // Each of the four records is a 10-byte name, the rate in hundredths as two bytes and 56 zero
  // bytes, 68 in all as served below.
  for (int i = 0; i < 4; ++i) rates[i + 1] = Cat({Text(names[i], 10), Le(hundredths[i], 2), Bytes(56, 0)});
  sim.Change([&](auto& state, auto&) { sim::ServeRecords(state, 0x05, rates, 68, false); });
  ASSERT_TRUE(Has(Run({"01", "T0"}).out, "OK."));
  // The dump needs a DBF reader; without one the test stops here, before its write half.
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_T.DBF"));
  // Hundredths show with one decimal, so 2000 is 20.0 and 0 is 0.0, while a rate of 10000 comes
  // out as -1.0.
  std::vector<std::string> expected = {"NU N 1.0|C_TAX C 10.0|P_TAX N 5.2", "NU=1|C_TAX=DPH A|P_TAX=20.0",
                                       "NU=2|C_TAX=DPH B|P_TAX=10.0", "NU=3|C_TAX=Bez DPH|P_TAX=0.0",
                                       "NU=4|C_TAX=Mimo|P_TAX=-1.0"};
  EXPECT_EQ(table, expected);

  ASSERT_TRUE(Has(Run({"01", "T1"}).out, "OK."));
  EXPECT_EQ(CommandCodes().back(), 0x05);
  ASSERT_EQ(Written(0x05).size(), 1u);
  Bytes expectedPacket;
  // Only the first 12 bytes of each record, name and rate, are sent back. The expected packet is
  // therefore four 12-byte pieces, 48 bytes.
  for (int i = 1; i <= 4; ++i) expectedPacket = Cat({expectedPacket, Bytes(rates[i].begin(), rates[i].begin() + 12)});
  EXPECT_EQ(Written(0x05)[0], expectedPacket);
}

// Forty departments go through D0 and D1. The dump's header and its fifth row are checked, and the
// write is one packet of 24-byte pieces.
TEST_F(WriteJob, DepartmentTableRoundTrip) {
  sim::RecordSet departments;
  for (int n = 1; n <= 40; ++n) {
    // VAT level 1..3, the three switches varied, department bits of byte 1 clear.
    uint8_t flags = static_cast<uint8_t>((n % 3 + 1) | (n % 2) << 4 | (n % 4) << 5 | (n / 2 % 2) << 7);
    // Each record is an 18-byte name, the flag byte and a zero byte, the price 150 * n as four
    // bytes, then 32 zero bytes: 56 bytes.
    departments[n] = Cat({Text("Oddelenie " + std::to_string(n), 18), Bytes{flags, 0}, Le(150u * n, 4), Bytes(32, 0)});
  }
  sim.Change([&](auto& state, auto&) { sim::ServeRecords(state, 0x04, departments, 56, false); });
  ASSERT_TRUE(Has(Run({"01", "D0"}).out, "OK."));
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_D.DBF"));
  // One header row plus one row for each of the forty departments.
  ASSERT_EQ(table.size(), 41u);
  EXPECT_EQ(table[0], "C_TS N 2.0|N_TS C 18.0|PER_DPH N 5.2|STATUS N 4.0|PC_S_DPH N 10.2");
  // Row 5 is department 5. Its price, 150 * 5 = 750, shows as 7.5 in PC_S_DPH.
  EXPECT_EQ(table[5], "C_TS=5|N_TS=Oddelenie 5|PER_DPH=0.0|STATUS=3101|PC_S_DPH=7.5");

  ASSERT_TRUE(Has(Run({"01", "D1"}).out, "OK."));
  ASSERT_EQ(Written(0x04).size(), 1u);
  Bytes expectedPacket;
  for (int n = 1; n <= 40; ++n)
    expectedPacket = Cat({expectedPacket, Bytes(departments[n].begin(), departments[n].begin() + 24)});
  EXPECT_EQ(Written(0x04)[0], expectedPacket);
}

// Builds clerk records numbered from 1, each holding the name as a 10-byte text.
sim::RecordSet Clerks(const std::vector<std::string>& names) {
  sim::RecordSet clerks;
  for (size_t i = 0; i < names.size(); ++i) clerks[static_cast<int>(i) + 1] = Text(names[i], 10);
  return clerks;
}

// Reads only clerk 3 into the table, then changes the register. The write must merge the
// register's current clerks with the table's single entry.
TEST_F(WriteJob, SlotTableWithoutEveryEntryIsMergedWithTheRegisters) {
  std::vector<std::string> names;
  for (int n = 1; n <= 10; ++n) names.push_back("Pokl " + std::to_string(n));
  sim.Change([&](auto& state, auto&) { sim::ServeRecords(state, 0x02, Clerks(names), 10, false); });
  // The two numbers limit the read to clerk 3, so the table holds one row.
  ASSERT_TRUE(Has(Run({"01", "C0", "3", "3"}).out, "OK."));
  SKIP_WITHOUT_DBF_READER();
  EXPECT_EQ(DumpTable(dir.File("JOB_C.DBF")), (std::vector<std::string>{"NU N 2.0|C_CLERK C 10.0", "NU=3|C_CLERK=Pokl 3"}));

  // The register changed meanwhile: its entries stay, the table's replaces its own.
  names[2] = "Zmena";
  names[4] = "Iny";
  // Clerks 3 and 5 change on the register after the table was made.
  sim.Change([&](sim::RegisterState& state, sim::Faults&) { sim::ServeRecords(state, 0x02, Clerks(names), 10, false); });
  ASSERT_TRUE(Has(Run({"01", "C1"}).out, "OK."));
  std::vector<sim::Command> commands = sim.Commands();
  ASSERT_GE(commands.size(), 2u);
  // A table that lacks entries makes the write read the register first (0x82). It then sends all
  // ten clerks (0x02) from index 0.
  EXPECT_EQ(commands[commands.size() - 2].code, 0x82);
  EXPECT_EQ(commands.back().code, 0x02);
  EXPECT_EQ(commands.back().p1, 0);
  EXPECT_EQ(commands.back().p2, 10);
  // The expected packet keeps the register's "Iny" for clerk 5. For clerk 3 it has the table's
  // "Pokl 3" in place of "Zmena".
  names[2] = "Pokl 3";
  Bytes expected;
  for (const std::string& name : names) expected = Cat({expected, Text(name, 10)});
  ASSERT_EQ(Written(0x02).size(), 1u);
  EXPECT_EQ(Written(0x02)[0], expected);
}

// A table that holds every clerk is sent as it stands, unless the register
// has more clerks than the 80 indexes a write job keeps track of: then the
// register's records are read first.
TEST_F(WriteJob, EveryIndexIsKnownOnlyUpToEighty) {
  // Runs once with 80 clerks and once with 81, each time with a full table and the register's
  // clerk count set to match.
  for (int count : {80, 81}) {
    SCOPED_TRACE(count);
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
    for (int n = 1; n <= count; ++n) {
      names.push_back("Pokl " + std::to_string(n));
      rows.push_back({std::to_string(n), names.back()});
    }
    WriteDbf(dir.File("JOB_C.DBF"), {{"NU", 'N', 2, 0}, {"C_CLERK", 'C', 10, 0}}, rows);
    sim.Change([&](sim::RegisterState& state, sim::Faults&) {
      state.identity.clerks = static_cast<uint16_t>(count);
      // Clears the packets of the earlier pass. The commands of this pass are counted from
      // `before`.
      state.written.clear();
      sim::ServeRecords(state, 0x02, Clerks(names), 10, false);
    });
    const size_t before = sim.Commands().size();
    ASSERT_TRUE(Has(Run({"01", "C1"}).out, "OK."));
    const std::vector<sim::Command> commands = sim.Commands();
    std::vector<int> codes;
    for (size_t i = before; i < commands.size(); ++i) codes.push_back(commands[i].code);
    // With 80 clerks the table is sent right after 0xFF. With 81 a read, 0x82, comes in between.
    EXPECT_EQ(codes, count == 80 ? (std::vector<int>{0xFF, 0x02}) : (std::vector<int>{0xFF, 0x82, 0x02}));
    EXPECT_EQ(commands.back().p1, 0);
    // p2 is the number of clerks sent, 80 or 81.
    EXPECT_EQ(commands.back().p2, count);
  }
}

// The table changes only clerk 3, so the write has to merge, but the register's read reply holds
// just three 10-byte records.
TEST_F(WriteJob, MergeReadShortOfTheCountWritesNothing) {
  WriteDbf(dir.File("JOB_C.DBF"), {{"NU", 'N', 2, 0}, {"C_CLERK", 'C', 10, 0}}, {{"3", "Novy"}});
  sim.Change([&](auto& state, auto&) {
    // The reply to 0x82 holds fewer records than the write expects, so the job stops with E213.
    state.readReplies[0x82] = {Cat({Text("A", 10), Text("B", 10), Text("C", 10)})};
  });
  RunResult r = Run({"01", "C1"});
  EXPECT_TRUE(Has(r.out, Utf8(u8"*E213, Nesúhlasí počet položiek v bloku. ")));
  // Nothing reaches command 0x02.
  EXPECT_TRUE(Written(0x02).empty());
}

// Job f2 sends command 0x0D after 0xFF, with p1 0 and p2 1, carrying the single byte 1.
TEST_F(WriteJob, ZeroingSendsTheZeroCommandAndOneByte) {
  RunResult r = Run({"01", "f2"});
  EXPECT_TRUE(Has(r.out, ".Nulovanie dennej " + Utf8(u8"správy") + " [01] ..."));
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(CommandCodes(), (std::vector<int>{0xFF, 0x0D}));
  EXPECT_EQ(sim.Commands().back().p1, 0);
  EXPECT_EQ(sim.Commands().back().p2, 1);
  EXPECT_EQ(Written(0x0D), (std::vector<Bytes>{Bytes{1}}));
}

// These are the columns of JOB_F.DBF for every sale test. The width of 12 with 3 decimals lets
// prices and quantities carry three places.
const std::vector<DbfColumn> SaleColumns = {
    {"NAZOV", 'C', 18, 0},    {"N_UNIT", 'N', 3, 0},     {"C_TS", 'N', 2, 0},  {"PER_DPH", 'N', 5, 2},
    {"PC_S_DPH", 'N', 12, 3}, {"PRED_MNOZ", 'N', 12, 3}, {"N_PLU", 'N', 5, 0}, {"MOD", 'N', 1, 0}};

// Two lines and a closing record go out as three 0x12 packets, after 0xFF, 0x81 and 0x85.
TEST_F(WriteJob, SaleSendsEachLineAndClosesTheReceipt) {
  WriteDbf(dir.File("JOB_F.DBF"), SaleColumns,
           {{"Chlieb", "1", "2", "20.00", "1.250", "2.000", "5", "0"},
            {"Mlieko", "0", "1", "10.00", "0.590", "-1.000", "6", "0"}});
  RunResult r = Run({"01", "F1"});
  EXPECT_TRUE(Has(r.out, ".Predaj " + Utf8(u8"fiškálneho predaja tovarov") + " [01] ..."));
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(CommandCodes(), (std::vector<int>{0xFF, 0x81, 0x85, 0x12, 0x12, 0x12}));
  // For the bread line, price 1.250 is sent as 125 (times 100) and quantity 2.000 as 2000 (times
  // 1000), with PLU 5 and a last byte of 1. Unit 1 is sent less one as 0, then department 2.
  Bytes bread = Cat({Text("Chlieb", 18, ' '), Bytes{0, 2, 1}, Le(125, 4), Le(2000, 4), Le(5, 2), Bytes{1}});
  // The milk line's quantity of -1.000 goes out as 1000, with 2 in the last byte where the bread
  // line has 1.
  Bytes milk = Cat({Text("Mlieko", 18, ' '), Bytes{0, 1, 2}, Le(59, 4), Le(1000, 4), Le(6, 2), Bytes{2}});
  Bytes closing = milk;
  // The closing record repeats the last line with 3 as its last byte.
  closing.back() = 3;
  EXPECT_EQ(Written(0x12), (std::vector<Bytes>{bread, milk, closing}));
}

// Unit bytes from 0x80 up are sent as 0x80; a zero-quantity line of
// department 4 is a signed amount whose first byte is its sign; without
// KEYTOTAL the closing record carries 4.
TEST_F(WriteJob, SaleUnitsSignedAmountsAndThePlainClosing) {
  // Three item lines with units 200, 129 and 128, then two lines of department 4 with quantity 0
  // and prices -10.000 and 10.000.
  WriteDbf(dir.File("JOB_F.DBF"), SaleColumns,
           {{"Chlieb", "200", "1", "20.00", "1.250", "1.000", "5", "0"},
            {"Mlieko", "129", "1", "20.00", "1.250", "1.000", "5", "0"},
            {"Voda", "128", "1", "20.00", "1.250", "1.000", "5", "0"},
            {"Vklad", "0", "4", "20.00", "-10.000", "0", "0", "0"},
            {"Vyber", "0", "4", "20.00", "10.000", "0", "0", "0"}});
  // With KEYTOTAL set to 0, the closing record ends in 4 instead of the 3 seen in
  // SaleSendsEachLineAndClosesTheReceipt.
  RunResult r = Run({"01", "F1", "/KEYTOTAL=0"});
  EXPECT_TRUE(Has(r.out, "OK."));
  auto item = [](const std::string& name, uint8_t unit) {
    // Each unit is sent less one and capped at 0x80: 200 and 129 both give 0x80, while 128 gives
    // 0x7F.
    return Cat({Text(name, 18, ' '), Bytes{unit, 1, 1}, Le(125, 4), Le(1000, 4), Le(5, 2), Bytes{1}});
  };
  // Sign, amount, name, then what the item conversion left: the price's
  // upper bytes, quantity 0, PLU 0.
  Bytes in = Cat({Bytes{1}, Le(0xFFFFFC18, 4), Text("Vklad", 18, ' '), Bytes{0xFF, 0xFF}, Bytes(6, 0), Bytes{14}});
  // 10.000 gives sign 0 and 1000, and here the price's upper bytes are zero.
  Bytes out = Cat({Bytes{0}, Le(1000, 4), Text("Vyber", 18, ' '), Bytes(8, 0), Bytes{14}});
  Bytes closing = out;
  // The closing record repeats the last line with 4 in the last byte.
  closing.back() = 4;
  EXPECT_EQ(Written(0x12), (std::vector<Bytes>{item("Chlieb", 0x80), item("Mlieko", 0x80), item("Voda", 0x7F),
                                               in, out, closing}));
}

// A last line of department 2 with quantity 0 ends the receipt, and no closing record follows: two
// 0x12 packets in all.
TEST_F(WriteJob, PaymentEndsTheReceiptWithoutClosingRecord) {
  WriteDbf(dir.File("JOB_F.DBF"), SaleColumns,
           {{"Chlieb", "1", "2", "20.00", "1.250", "2.000", "5", "0"},
            {"Hotovost", "0", "2", "20.00", "12.50", "0", "0", "0"}});
  RunResult r = Run({"01", "F1", "/KEYTOTAL=0"});
  EXPECT_TRUE(Has(r.out, "OK."));
  ASSERT_EQ(Written(0x12).size(), 2u);
  // 12.50 times 100 is 1250 and leads the packet. It is followed by 1 and 0, the name, seven zero
  // bytes and 5 at the end.
  Bytes payment = Cat({Le(1250, 4), Bytes{1, 0}, Text("Hotovost", 18, ' '), Bytes(7, 0), Bytes{5}});
  EXPECT_EQ(Written(0x12)[1], payment);
}

// Values that cannot go to the register: nothing is sent, and the report
// names the table record and the item.
const std::vector<DbfColumn> PriceColumns = {
    {"PLU", 'N', 5, 0}, {"EAN_KOD", 'N', 13, 0}, {"NAZOV", 'C', 18, 0}, {"PER_DPH", 'N', 5, 2}, {"PC_S_DPH", 'N', 14, 2}};
// Columns for the flag cases. C_TS has one decimal so that a fraction such as 3.9 can be stored.
const std::vector<DbfColumn> FlagColumns = {
    {"PLU", 'N', 5, 0}, {"NAZOV", 'C', 18, 0}, {"C_TS", 'N', 10, 1}, {"STATUS", 'N', 8, 0}, {"N_F2", 'N', 3, 0}};

// One case for ValueError: the table's rows, the expected error file and the column set, which
// defaults to PriceColumns.
struct ValueCase {
  const char* name;
  std::vector<std::vector<std::string>> rows;
  std::string errorFile;
  const std::vector<DbfColumn>* columns = &PriceColumns;
};

// Lets gtest print a case by its name.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ValueError : public WriteJob, public ::testing::WithParamInterface<ValueCase> {};

// Each case must end with its error file and send nothing after 0xFF, 0x81 and 0x85, so even the
// good rows in front of the bad one never go out.
TEST_P(ValueError, StopsBeforeAnythingIsSent) {
  WriteDbf(dir.File("JOB_P.DBF"), *GetParam().columns, GetParam().rows);
  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Lacks(r.out, "OK."));
  EXPECT_EQ(ErrorFile(), GetParam().errorFile);
  EXPECT_EQ(CommandCodes(), (std::vector<int>{0xFF, 0x81, 0x85}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValueError,
    ::testing::Values(
        ValueCase{"IndexBeyondCount",
                  {{"1", "12", "Jeden", "20.00", "1.00"}, {"9999", "13", "Dva", "20.00", "2.00"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR2\r\n#9999"},
        ValueCase{"IndexZero", {{"0", "12", "Jeden", "20.00", "1.00"}}, "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#0"},
        ValueCase{"PriceTooLarge",
                  {{"1", "12", "Jeden", "20.00", "1.00"}, {"7", "13", "Dva", "20.00", "99999999.99"}},
                  "E214\r\nPrete\x9F" "enie v numerickom poli\r\nR2\r\n#7"},
        ValueCase{"NegativePriceTooLarge", {{"4", "12", "Jeden", "20.00", "-21474836.49"}},
                  "E214\r\nPrete\x9F" "enie v numerickom poli\r\nR1\r\n#4"},
        ValueCase{"UnknownVatRate", {{"3", "12", "Jeden", "15.00", "1.00"}},
                  "E215\r\nNedefinovan\x82" " % DPH\r\nR1\r\n#3"},
        // Texts that are no number as a whole.
        ValueCase{"PriceWithDecimalComma",
                  {{"1", "12", "Jeden", "20.00", "1.00"}, {"3", "12", "Dva", "20.00", "1,89"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR2\r\n#3"},
        ValueCase{"PriceWithThousands", {{"3", "12", "Jeden", "20.00", "1.234,50"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#3"},
        ValueCase{"PriceOfStars", {{"3", "12", "Jeden", "20.00", "**************"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#3"},
        ValueCase{"VatRateWithDecimalComma", {{"3", "12", "Jeden", "20,00", "1.00"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#3"},
        ValueCase{"PluNumberWithDecimalComma", {{"1,5", "12", "Jeden", "20.00", "1.00"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#0"},
        ValueCase{"EanWithFraction", {{"3", "12.5", "Jeden", "20.00", "1.00"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#3"},
        ValueCase{"EanWithSign", {{"3", "-12", "Jeden", "20.00", "1.00"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#3"},
        // Scaled 4294967295, one past the numeric rule.
        ValueCase{"PriceOfAllOnes", {{"3", "12", "Jeden", "20.00", "42949672.95"}},
                  "E214\r\nPrete\x9F" "enie v numerickom poli\r\nR1\r\n#3"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// Numbers are read from the whole field, however wide and wherever in it:
// an EAN code with a zero fraction, a left-aligned one, a price right- and
// left-aligned in a column of 255.
TEST_F(WriteJob, WideAndLeftAlignedNumbersGoOutWhole) {
  // EAN_KOD is 16 wide with 2 decimals and PC_S_DPH is 255 wide. They hold a right-aligned
  // "8580000000017.00", a left-aligned "12", and a price followed by 251 spaces.
  WriteDbf(dir.File("JOB_P.DBF"),
           {{"PLU", 'N', 5, 0}, {"EAN_KOD", 'N', 16, 2}, {"NAZOV", 'C', 18, 0}, {"PER_DPH", 'N', 5, 2},
            {"PC_S_DPH", 'N', 255, 2}},
           {{"1", "8580000000017.00", "Jeden", "20.00", "1.20"},
            {"2", "12              ", "Dva", "20.00", "1.20" + std::string(251, ' ')}});
  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Has(r.out, "OK."));
  std::vector<Bytes> written = Written(0x1D);
  ASSERT_EQ(written.size(), 2u);
  // Block number, PLU, EAN at 4, name, flags, link, price at 34.
  EXPECT_EQ(Bytes(written[0].begin() + 4, written[0].begin() + 11), (Bytes{0x08, 0x58, 0, 0, 0, 0, 0x17}));
  EXPECT_EQ(Bytes(written[1].begin() + 4, written[1].begin() + 11), (Bytes{0, 0, 0, 0, 0, 0, 0x12}));
  for (const Bytes& packet : written) {
    ASSERT_EQ(packet.size(), 38u);
    // Both prices of 1.20, right- and left-aligned, go out as 120 in the packet's last four bytes.
    EXPECT_EQ(Bytes(packet.begin() + 34, packet.end()), Le(120, 4));
  }
}

// STATUS and N_F2 go out as their fields' whole numbers, however they are
// aligned and whatever decimals the column has; so does the department.
// Flag area at 29: department 3 (2 in bits 0-4), STATUS 220111 (VAT level
// 2 in bits 15-18, bit 9, bit 21; state 3 for a named PLU in bits 19-20),
// N_F2 211 (bits 12, 10, 11).
TEST_F(WriteJob, FlagDigitsAreTheFieldsWholeNumbers) {
  // The three rows give the same numbers in different forms: with a decimal, left-aligned and
  // right-aligned, in columns whose decimals differ.
  WriteDbf(dir.File("JOB_P.DBF"),
           {{"PLU", 'N', 5, 0}, {"NAZOV", 'C', 18, 0}, {"C_TS", 'N', 4, 1}, {"STATUS", 'N', 8, 1},
            {"N_F2", 'N', 5, 0}},
           {{"1", "Jeden", "3.0", "220111.0", "211"},
            {"2", "Dva", "3", "220111  ", "  211"},
            {"3", "Tri", "3.0", "  220111", "211  "}});
  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Has(r.out, "OK."));
  std::vector<Bytes> written = Written(0x1D);
  ASSERT_EQ(written.size(), 3u);
  for (const Bytes& packet : written) {
    ASSERT_EQ(packet.size(), 38u);
    // Every row must yield the same three flag bytes.
    EXPECT_EQ(Bytes(packet.begin() + 29, packet.begin() + 32), (Bytes{0x02, 0x1E, 0x39}));
  }
}

// A second set of ValueError cases over FlagColumns. Each bad STATUS, N_F2, department or PLU
// value ends the job with E212. 4294967299 is 2^32 + 3.
INSTANTIATE_TEST_SUITE_P(
    Flags, ValueError,
    ::testing::Values(
        ValueCase{"StatusOfStars",
                  {{"1", "Jeden", "3", "220111", "211"}, {"5", "Dva", "3", "********", "211"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR2\r\n#5", &FlagColumns},
        ValueCase{"StatusWithComma", {{"5", "Jeden", "3", "22,111", "211"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#5", &FlagColumns},
        ValueCase{"StatusWithSign", {{"5", "Jeden", "3", "-20111", "211"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#5", &FlagColumns},
        ValueCase{"SecondFlagsWithLetter", {{"5", "Jeden", "3", "220111", "1X1"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#5", &FlagColumns},
        ValueCase{"DepartmentWithFraction", {{"5", "Jeden", "3.9", "220111", "211"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#5", &FlagColumns},
        ValueCase{"DepartmentPastThirtyTwoBits", {{"5", "Jeden", "4294967299", "220111", "211"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#5", &FlagColumns},
        ValueCase{"PluNumberWithFraction", {{"5.5", "Jeden", "3", "220111", "211"}},
                  "E212\r\nHodnota je mimo rozsah\r\nR1\r\n#0", &FlagColumns}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// A sale sends line by line: the line whose price is no number is not sent,
// nor is the receipt closed.
TEST_F(WriteJob, SaleLineThatIsNoNumberEndsTheSale) {
  // The second line's price, "0,590", is no number.
  WriteDbf(dir.File("JOB_F.DBF"), SaleColumns,
           {{"Chlieb", "1", "2", "20.00", "1.250", "2.000", "5", "0"},
            {"Mlieko", "0", "1", "10.00", "0,590", "1.000", "6", "0"}});
  RunResult r = Run({"01", "F1"});
  EXPECT_TRUE(Lacks(r.out, "OK."));
  // The error names record 2 with item #0.
  EXPECT_EQ(ErrorFile(), "E212\r\nHodnota je mimo rozsah\r\nR2\r\n#0");
  Bytes bread = Cat({Text("Chlieb", 18, ' '), Bytes{0, 2, 1}, Le(125, 4), Le(2000, 4), Le(5, 2), Bytes{1}});
  // Only the bread line went out, and no closing record follows.
  EXPECT_EQ(Written(0x12), (std::vector<Bytes>{bread}));
}

// A unit is one byte: 300 (sent less 1) does not fit it, nor does a mode
// of 1.5 read as 1.
TEST_F(WriteJob, SaleLineWhoseNumberDoesNotFitEndsTheSale) {
  struct Case {
    std::vector<std::string> line;
    const char* errorFile;
  };
  // Unit 300 sent less one is 299, more than a byte holds, so E214. A mode of 1.5 is no whole
  // number, so E212.
  const Case cases[] = {
      {{"Mlieko", "300", "1", "10.00", "0.590", "1.000", "6", "0.0"},
       "E214\r\nPrete\x9F" "enie v numerickom poli\r\nR2\r\n#0"},
      {{"Mlieko", "0", "1", "10.00", "0.590", "1.000", "6", "1.5"}, "E212\r\nHodnota je mimo rozsah\r\nR2\r\n#0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line[1] + " " + c.line[7]);
    // Clears the first case's packets so that each case sees only its own.
    sim.Change([](sim::RegisterState& state, sim::Faults&) { state.written.clear(); });
    std::vector<DbfColumn> columns = SaleColumns;
    // MOD is widened to 3 with one decimal so that "1.5" and "0.0" fit.
    columns[7] = {"MOD", 'N', 3, 1};
    WriteDbf(dir.File("JOB_F.DBF"), columns, {{"Chlieb", "1", "2", "20.00", "1.250", "2.000", "5", "0.0"}, c.line});
    RunResult r = Run({"01", "F1"});
    EXPECT_TRUE(Lacks(r.out, "OK."));
    EXPECT_EQ(ErrorFile(), c.errorFile);
    Bytes bread = Cat({Text("Chlieb", 18, ' '), Bytes{0, 2, 1}, Le(125, 4), Le(2000, 4), Le(5, 2), Bytes{1}});
    EXPECT_EQ(Written(0x12), (std::vector<Bytes>{bread}));
  }
}

// EAN_KOD as a character column is refused with E-220 and named on the terminal, before any 0x1D.
TEST_F(WriteJob, TextColumnWhereANumberBelongsIsRefused) {
  WriteDbf(dir.File("JOB_P.DBF"), {{"PLU", 'N', 5, 0}, {"EAN_KOD", 'C', 13, 0}}, {{"1", "12"}});
  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Has(r.out, "EAN_KOD"));
  EXPECT_EQ(ErrorFile().substr(0, 6), "E-220\r");
  EXPECT_EQ(CommandCodes(), (std::vector<int>{0xFF, 0x81, 0x85}));
}

// The third argument, 5, starts the write at the fifth table record, so only PLU 50 and 60 go out.
// p1 is 50 - 1 = 49 and p2 is 2.
TEST_F(WriteJob, FirstRecordGivenWritesToTheTablesEnd) {
  std::vector<std::vector<std::string>> rows;
  for (int n = 1; n <= 6; ++n) rows.push_back({std::to_string(10 * n), "Tovar", "20.00", "1.00"});
  WriteDbf(dir.File("JOB_P.DBF"),
           {{"PLU", 'N', 5, 0}, {"NAZOV", 'C', 18, 0}, {"PER_DPH", 'N', 5, 2}, {"PC_S_DPH", 'N', 11, 2}}, rows);
  RunResult r = Run({"01", "P1", "5"});
  EXPECT_TRUE(Has(r.out, "OK."));
  std::vector<sim::Command> commands = sim.Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back().code, 0x1D);
  EXPECT_EQ(commands.back().p1, 49);
  EXPECT_EQ(commands.back().p2, 2);
  std::vector<Bytes> written = Written(0x1D);
  ASSERT_EQ(written.size(), 2u);
  // Bytes 2-3 of each packet hold the PLU number.
  EXPECT_EQ(Bytes(written[0].begin() + 2, written[0].begin() + 4), Le(50, 2));
  EXPECT_EQ(Bytes(written[1].begin() + 2, written[1].begin() + 4), Le(60, 2));
}

// An empty clerk table gives E-70, and nothing goes out after 0xFF.
TEST_F(WriteJob, EmptyTableSendsNothing) {
  WriteDbf(dir.File("JOB_C.DBF"), {{"NU", 'N', 2, 0}, {"C_CLERK", 'C', 10, 0}}, {});
  RunResult r = Run({"01", "C1"});
  EXPECT_EQ(ErrorFile().substr(0, 6), "E-70\r\n");
  EXPECT_EQ(CommandCodes(), (std::vector<int>{0xFF}));
}

// A table or text file in a folder with letters outside ASCII: the report
// names it as the user wrote it ('?' for what 1250 lacks: "ñ", a CJK
// letter).  The error file keeps the job's own closing report.
TEST_F(WriteJob, MissingTableNamedAsItselfOnTheTerminal) {
  // A folder name with letters that code page 1250 has (ž) and letters it lacks (ñ, 中).
  const std::string folder = dir.File(Utf8(u8"ñ中 žlté"));
  std::filesystem::create_directory(folder);
  struct Case {
    const char* settings;
    const char* before;  // the table library's word in front of a name
    const char8_t* name;
  };
  const Case cases[] = {
      {"", "File Name:;", u8"/?? žlté/NOVý.DBF. \n"},
      {"TEXTFILE=1\n", "", u8"/?? žlté/nový.TXT. \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteIni("01=15", c.settings);
    // The last argument names a file in that folder that was never written.
    RunResult r = Run({"01", "P1", "1", "3", folder + Utf8(u8"/nový")});
    // The terminal shows the name with '?' for ñ and 中 but keeps ž and ý.
    EXPECT_TRUE(Has(r.out, std::string("*E-60, Otvaranie suboru: ") + c.before + dir.Path() + Utf8(c.name)));
    EXPECT_TRUE(Lacks(r.out, "OK."));
    // Both cases leave the same error file.
    EXPECT_EQ(ErrorFile(), "E-60\r\n??? chyba");
  }
}

}  // namespace
}  // namespace e2e
