/*
 * End-to-end runs of quarnel against the simulated register that read job records into tables and
 * write them back. Each test writes QUARNEL.INI, sets the simulator's records or faults through
 * sim.Change, and runs the program with the register and a job argument: the letter, then 0 for a
 * read or 1 for a write. It then checks the printed line, the table's dump or error file, and the
 * requests and frames the simulator kept. Write tests run a read first so the job table exists;
 * the simulator keeps its state across the runs of one test.
 */
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/quarnel/e2e/quarnel_fixture.h"
#include "tests/support/skips.h"
#include "tests/support/table_dump.h"

namespace quarnel_e2e {
namespace {

using testsupport::DumpTable;

// An item as the register sends it: mode, EAN code, name in hex, the
// price and the rest of its fields.
const std::string ItemRecord = std::string("1") + "0000000001203" + "4d6c69656b6f202020202020" + "05" +
                               "00001250" + "00" + "040000" + "03" + "0007";

// Four 24-digit counters.
const std::string ChainRecord = std::string(22, '0') + "12" + std::string(22, '0') + "34" +
                                std::string(21, '0') + "567" + std::string(23, '0') + "8";

TEST_F(QuarnelRun, ReadStoresEveryRecordInTheJobTable) {
  WriteIni();
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) {
    // The second record, 96 zeros, is four zero counters. The dump drops leading zeros, so 22
    // zeros and "12" read back as 12.
    state.records['P'] = {ChainRecord, std::string(96, '0')};
  });
  const RunResult run = Run({"01", "P0"});
  EXPECT_TRUE(Has(run.out, Utf8(u8".P01->01:  Čítanie úlohy [P] ... OK.")));
  SKIP_WITHOUT_DBF_READER();
  const std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  // The dump is the fields line plus one line per record, so two records give three lines.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0], "N_X1CHAIN N 24.0|N_X2CHAIN N 24.0|N_Z1CHAIN N 24.0|N_Z2CHAIN N 24.0");
  EXPECT_EQ(table[1], "N_X1CHAIN=12|N_X2CHAIN=34|N_Z1CHAIN=567|N_Z2CHAIN=8");
  EXPECT_EQ(table[2], "N_X1CHAIN=0|N_X2CHAIN=0|N_Z1CHAIN=0|N_Z2CHAIN=0");
}

TEST_F(QuarnelRun, ReadThatEndsAtOnceLeavesAnEmptyTable) {
  WriteIni();
  // No records are set for 'P', so the read ends at once. It still creates the table, and its dump
  // is the fields line alone.
  const RunResult run = Run({"01", "P0"});
  EXPECT_TRUE(Has(run.out, "OK."));
  SKIP_WITHOUT_DBF_READER();
  const std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  EXPECT_EQ(table.size(), 1u);
}

TEST_F(QuarnelRun, TableArgumentOfAnyLength) {
  WriteIni();
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) { state.records['P'] = {ChainRecord}; });
  const std::string name = std::string(70, 'c') + "_chains";
  std::filesystem::create_directory(dir.File("deep"));
  // Empty from and to arguments come before the table path. The name is 77 characters, in a
  // subdirectory.
  const RunResult run = Run({"01", "P0", "", "", dir.File("deep/" + name)});
  EXPECT_TRUE(Has(run.out, "OK."));
  std::string upper = name;
  // The table library stores the file under the upper-cased name with .DBF, so the test
  // upper-cases the name to find it.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<std::string> table = DumpTable(dir.File("deep/" + upper + ".DBF"));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1], "N_X1CHAIN=12|N_X2CHAIN=34|N_Z1CHAIN=567|N_Z2CHAIN=8");
  EXPECT_FALSE(dir.Exists("JOB_P.DBF"));
}

TEST_F(QuarnelRun, JobLetterWithoutLayoutIsTheGeneralError) {
  WriteIni();
  // Lower-case 'p' has no layout. The run fails before any request reaches the register and before
  // any table is created.
  const RunResult run = Run({"01", "p0"});
  EXPECT_TRUE(Has(run.out, "*E255: General error"));
  EXPECT_EQ(ErrorFile(), "E255\r\nGeneral error");
  EXPECT_FALSE(dir.Exists("REP_P.DBF"));
  EXPECT_TRUE(RequestsFor('p').empty());
}

TEST_F(QuarnelRun, ItemsReadAreWrittenBackRecordByRecord) {
  WriteIni();
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) { state.records['U'] = {ItemRecord, ItemRecord}; });
  RunResult run = Run({"01", "U0"});
  ASSERT_TRUE(Has(run.out, "OK."));

  // A write from record 2 sends a mode '1' request whose From is that number in 13 digits. Then
  // only the second record goes, as "D01U" and the text the register sent.
  run = Run({"01", "U1", "2"});
  EXPECT_TRUE(Has(run.out, Utf8(u8".P01->01:  Zápis úlohy [U] ... OK.")));
  const std::vector<sim::QuarnelRequest> requests = RequestsFor('U');
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().Mode(), '1');
  EXPECT_EQ(requests.back().From(), "0000000000002");
  const std::vector<std::string> written = Written('U');
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], "D01U" + ItemRecord);
}

TEST_F(QuarnelRun, WriteEndingBelowItsStartSendsTheRequestAlone) {
  WriteIni();
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) { state.records['U'] = {ItemRecord, ItemRecord}; });
  ASSERT_TRUE(Has(Run({"01", "U0"}).out, "OK."));

  // To is 1, below From 2. The request still goes out, but no record frame follows.
  const RunResult run = Run({"01", "U1", "2", "1"});
  EXPECT_TRUE(Has(run.out, "OK."));
  ASSERT_FALSE(RequestsFor('U').empty());
  EXPECT_EQ(RequestsFor('U').back().To(), "0000000000001");
  EXPECT_TRUE(Written('U').empty());
}

TEST_F(QuarnelRun, LogoRecordGoesInTwoFrames) {
  WriteIni();
  // The record number and eight lines of 18 characters as hex pairs.
  std::string logo = "1";
  // Eight lines of 18 hex pairs follow the record number, 289 characters in all. The first 145 are
  // the number and four whole lines.
  for (int line = 0; line < 8; ++line)
    for (int i = 0; i < 18; ++i) logo += "4" + std::string(1, static_cast<char>('1' + line));
  // Too long for one reply frame: the register sends it in two, each
  // carrying whole fields.
  sim.Change([&](sim::QuarnelState& state, sim::QuarnelFaults&) {
    state.records['G'] = {logo.substr(0, 145), logo.substr(145)};
  });
  ASSERT_TRUE(Has(Run({"01", "G0"}).out, "OK."));

  // The write sends the record back in the same two pieces the read received.
  const RunResult run = Run({"01", "G1"});
  EXPECT_TRUE(Has(run.out, "OK."));
  const std::vector<std::string> written = Written('G');
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], "D01G" + logo.substr(0, 145));
  EXPECT_EQ(written[1], "D01G" + logo.substr(145));
}

TEST_F(QuarnelRun, WriteFromBeyondTheTableSendsNoRecord) {
  WriteIni();
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) { state.records['U'] = {ItemRecord}; });
  ASSERT_TRUE(Has(Run({"01", "U0"}).out, "OK."));

  // The table has one record, so starting at 5 fails with E-70 naming the table, and no frame is
  // written.
  const RunResult run = Run({"01", "U1", "5"});
  EXPECT_TRUE(Has(run.out, "*E-70: "));
  EXPECT_TRUE(Has(run.out, "JOB_U.DBF"));
  EXPECT_TRUE(Lacks(run.out, "OK."));
  EXPECT_TRUE(Written('U').empty());
  EXPECT_EQ(ErrorFile().substr(0, 6), "E-70\r\n");
}

TEST_F(QuarnelRun, TextFileTakesThePlaceOfTheTable) {
  // With TEXTFILE=1 the read also exports the table as tab-separated text. Its header line lists
  // PER_DPH, which the register's record does not carry.
  WriteIni("01=10", "TEXTFILE=1\n");
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) { state.records['U'] = {ItemRecord}; });
  RunResult run = Run({"01", "U0"});
  ASSERT_TRUE(Has(run.out, "OK."));
  const std::string text = dir.Read("JOB_U.TXT");
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "N_MOD\tEAN_KOD\tNAZOV\tC_TS\tPC_S_DPH\tN_HLT\tSTATUS\tPER_DPH\tN_GRP\tN_GRP2");

  // The write takes the text file, not the table.
  std::remove(dir.File("JOB_U.DBF").c_str());
  run = Run({"01", "U1"});
  EXPECT_TRUE(Has(run.out, "OK."));
  // Only one frame is written, because the text file holds the single record that was read.
  const std::vector<std::string> written = Written('U');
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0], "D01U" + ItemRecord);
}

}  // namespace
}  // namespace quarnel_e2e
