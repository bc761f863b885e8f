// Write and zero jobs against the simulated register: the bytes on the wire
// and the reports of records that cannot be sent.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/quarnel/e2e/quarnel_fixture.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/table_dump.h"

namespace quarnel_e2e {
namespace {

using testsupport::DbfColumn;
using testsupport::WriteDbf;

constexpr uint8_t ENQ = 0x05, EOT = 0x04, ETB = 0x17;

sim::Bytes Join(const std::vector<sim::Bytes>& parts) {
  sim::Bytes all;
  for (const sim::Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The request record of register 01 for a job and mode, all records.
std::string Request(const char* jobAndMode) {
  return std::string("S0101") + jobAndMode + std::string(26, '0') + "1" + "583017";
}

const std::vector<DbfColumn> ItemColumns = {
    {"N_MOD", 'N', 1, 0},  {"EAN_KOD", 'N', 13, 0}, {"NAZOV", 'C', 12, 0},   {"C_TS", 'N', 2, 0},
    {"PC_S_DPH", 'N', 9, 2}, {"N_HLT", 'N', 2, 0},  {"STATUS", 'N', 6, 0},   {"PER_DPH", 'N', 4, 1},
    {"N_GRP", 'N', 2, 0},  {"N_GRP2", 'N', 4, 0},
};

TEST_F(QuarnelRun, ItemsWrittenFromATableGoOneFramePerRecord) {
  WriteIni("01=10", "PLUSALE=1000\n");
  WriteDbf(dir.File("JOB_U.DBF"), ItemColumns,
           {{"1", "1203", "Chlieb", "5", "12.50", "0", "123", "20.0", "3", "7"},
            {"1", "0", "Mlieko", "0", "-0.59", "0", "0", "10.0", "1", "0"}});
  const size_t before = sim.Received().size();
  const RunResult run = Run({"01", "U1"});
  EXPECT_TRUE(Has(run.out, Utf8(u8".P01->01:  Zápis úlohy [U] ... OK.")));
  // The VAT rate as the level in STATUS; an item without a code gets its
  // record number plus PLUSALE and department 01.
  const std::string first = std::string("1") + "0000000001203" + "43686c696562" "202020202020" + "05" + "00001250" +
                            "00" + "080123" + "03" + "0007";
  const std::string second = std::string("1") + "0000000001002" + "4d6c69656b6f" "202020202020" + "01" +
                             "F0000059" + "00" + "040000" + "01" + "0000";
  const sim::Bytes sent = ProgramBytesFrom(before);
  const sim::Bytes job = Join({{ENQ}, ProgramFrame(Request("U1")), ProgramFrame("D01U" + first),
                               ProgramFrame("D01U" + second), {EOT}});
  ASSERT_GE(sent.size(), job.size());
  EXPECT_EQ(sim::Bytes(sent.end() - static_cast<long>(job.size()), sent.end()), job);
}

// Numbers as some editors store them, left-aligned or with a plus: each
// goes out as itself.
TEST_F(QuarnelRun, NumbersStoredLeftAlignedGoOutAsThemselves) {
  WriteIni();
  WriteDbf(dir.File("JOB_U.DBF"), ItemColumns,
           {{"1", "1203         ", "Chlieb", "5", "1.20     ", "0", "0", "20.0", "3", "7"},
            {"1", "+1204", "Mlieko", "5 ", "+1.20", "0", "0", "20.0", "3", "7"},
            {"1", "1205", "Syr", "5", "  0.5    ", "0", "0", "20.0", "3", "7"}});
  const RunResult run = Run({"01", "U1"});
  EXPECT_TRUE(Has(run.out, Utf8(u8".P01->01:  Zápis úlohy [U] ... OK.")));
  // Mode, code, name, department, price, N_HLT, STATUS with level 8,
  // groups.
  auto item = [](const char* code, const char* name, const char* price) {
    return std::string("D01U1") + code + name + "202020202020" + "05" + price + "00" + "080000" + "03" + "0007";
  };
  EXPECT_EQ(Written('U'), (std::vector<std::string>{item("0000000001203", "43686c696562", "00000120"),
                                                     item("0000000001204", "4d6c69656b6f", "00000120"),
                                                     item("0000000001205", "537972202020", "00000050")}));
}

TEST_F(QuarnelRun, LogoRecordsGoInTwoFramesTheFirstEndedByEtb) {
  WriteIni();
  std::vector<DbfColumn> columns = {{"N", 'N', 1, 0}};
  for (int i = 1; i <= 8; ++i) columns.push_back({"C_LOGO" + std::to_string(i), 'C', 18, 0});
  WriteDbf(dir.File("JOB_G.DBF"), columns,
           {{"1", "A", "B", "C", "D", "E", "F", "G", "H"}, {"2", "", "", "", "", "", "", "", "Koniec"}});
  const size_t before = sim.Received().size();
  const RunResult run = Run({"01", "G1"});
  EXPECT_TRUE(Has(run.out, "OK."));
  // A line of 18 characters is 36 hex digits: the first frame holds N and
  // the first four lines (145 characters), the second the other four.
  auto hexLine = [](const char* text) {
    std::string hex;
    char pair[3];
    const std::string padded = (std::string(text) + std::string(18, ' ')).substr(0, 18);
    for (unsigned char c : padded) {
      std::snprintf(pair, sizeof pair, "%02x", c);
      hex += pair;
    }
    return hex;
  };
  ASSERT_EQ(hexLine("A"), "41" "2020202020202020202020202020202020");
  const std::string empty = hexLine("");
  const sim::Bytes job = Join({
      {ENQ},
      ProgramFrame(Request("G1")),
      ProgramFrame("D01G1" + hexLine("A") + hexLine("B") + hexLine("C") + hexLine("D"), ETB),
      ProgramFrame("D01G" + hexLine("E") + hexLine("F") + hexLine("G") + hexLine("H")),
      ProgramFrame("D01G2" + empty + empty + empty + empty, ETB),
      ProgramFrame("D01G" + empty + empty + empty + hexLine("Koniec")),
      {EOT},
  });
  const sim::Bytes sent = ProgramBytesFrom(before);
  ASSERT_GE(sent.size(), job.size());
  EXPECT_EQ(sim::Bytes(sent.end() - static_cast<long>(job.size()), sent.end()), job);
  EXPECT_EQ(Written('G').size(), 4u);
}

TEST_F(QuarnelRun, ZeroJobSendsTheRequestAloneAndTheReportIsEmptied) {
  WriteIni();
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) {
    state.records['a'] = {"01" "000012500" "0000012345"};
  });
  const size_t before = sim.Received().size();
  RunResult run = Run({"01", "a2"});
  EXPECT_TRUE(Has(run.out, Utf8(u8".P01->01:  Nulovanie úlohy [a] ... OK.")));
  EXPECT_FALSE(dir.Exists("REP_A.DBF"));
  const sim::Bytes job = Join({{ENQ}, ProgramFrame(Request("a2")), {EOT}});
  const sim::Bytes sent = ProgramBytesFrom(before);
  ASSERT_GE(sent.size(), job.size());
  EXPECT_EQ(sim::Bytes(sent.end() - static_cast<long>(job.size()), sent.end()), job);
  EXPECT_TRUE(Written('a').empty());

  run = Run({"01", "a0"});
  EXPECT_TRUE(Has(run.out, "OK."));
  EXPECT_TRUE(testsupport::TableRecordBytes(dir.File("REP_A.DBF")).empty());
}

TEST_F(QuarnelRun, ErrorFrameForARecordEndsTheWriteWithItsNumber) {
  WriteIni("01=10", "CODEPAGE=1250\n");
  WriteDbf(dir.File("JOB_U.DBF"), ItemColumns,
           {{"1", "1", "A", "1", "1.00", "0", "0", "20.0", "1", "0"},
            {"1", "2", "B", "1", "1.00", "0", "0", "20.0", "1", "0"},
            {"1", "3", "C", "1", "1.00", "0", "0", "20.0", "1", "0"}});
  // The register is full when the second item comes.
  sim.Change([](sim::QuarnelState&, sim::QuarnelFaults& faults) {
    faults.dataFrameError = 9;
    faults.dataFrameErrorAt = 2;
  });
  const RunResult run = Run({"01", "U1"});
  EXPECT_TRUE(Has(run.out, Utf8(u8"*E009/R00002: Pokladnica je plná (nie je voľná pamäť pre ďalšie PLU)")));
  EXPECT_TRUE(Lacks(run.out, "OK."));
  EXPECT_EQ(ErrorFile(), "E009\r\nPokladnica je pln\xE1 (nie je vo\xBEn\xE1 pam\xE4\x9D pre \xEF" "al\x9Aie PLU)\r\nR2");
  EXPECT_EQ(Written('U').size(), 1u);
}

struct RefusedCase {
  std::vector<DbfColumn> columns;
  std::vector<std::vector<std::string>> rows;
  const char8_t* report;
  const char* file;  // code page 852
  size_t sent;       // records that went before
};

TEST_F(QuarnelRun, RecordThatCannotBeSentIsReportedWithItsNumber) {
  WriteIni();
  std::vector<DbfColumn> wide = ItemColumns;
  wide[4] = {"PC_S_DPH", 'N', 12, 2};
  std::vector<DbfColumn> narrow = ItemColumns;
  narrow[4] = {"PC_S_DPH", 'N', 8, 2};
  std::vector<DbfColumn> eanWithDecimals = ItemColumns;
  eanWithDecimals[1] = {"EAN_KOD", 'N', 16, 2};
  std::vector<DbfColumn> statusWithDecimals = ItemColumns;
  statusWithDecimals[6] = {"STATUS", 'N', 6, 1};
  const char8_t* const badNumber2 = u8"*E131/R00002: Nesprávny formát údajov";
  const char* const badNumber2File = "E131\r\nNespr\xA0vny form\xA0t \xA3" "dajov\r\nR2";
  const RefusedCase cases[] = {
      // A rate of 5 percent is no VAT level of the register.
      {ItemColumns,
       {{"1", "1", "A", "1", "1.00", "0", "0", "20.0", "1", "0"},
        {"1", "2", "B", "1", "1.00", "0", "0", "5.0", "1", "0"},
        {"1", "3", "C", "1", "1.00", "0", "0", "20.0", "1", "0"}},
       u8"*E135/R00002: Nedefinované percento DPH",
       "E135\r\nNedefinovan\x82 percento DPH\r\nR2",
       1},
      // 100000000.00 needs more than the 8 characters of a price.
      {wide,
       {{"1", "1", "A", "1", "12.00", "0", "0", "20.0", "1", "0"},
        {"1", "2", "B", "1", "99999.99", "0", "0", "10.0", "1", "0"},
        {"1", "3", "C", "1", "100000000.00", "0", "0", "20.0", "1", "0"}},
       u8"*E136/R00003: Príliš veľká numerická hodnota v poli",
       "E136\r\nPr\xA1li\xE7 ve\x96k\xA0 numerick\xA0 hodnota v poli\r\nR3",
       2},
      // Texts that are no number: none of them is sent as another price.
      {narrow,
       {{"1", "1", "A", "1", "1.20", "0", "0", "20.0", "1", "0"},
        {"1", "2", "B", "1", "********", "0", "0", "20.0", "1", "0"},
        {"1", "3", "C", "1", "1.20", "0", "0", "20.0", "1", "0"}},
       badNumber2, badNumber2File, 1},
      {ItemColumns,
       {{"1", "1", "A", "1", "1.20", "0", "0", "20.0", "1", "0"},
        {"1", "2", "B", "1", "1,20", "0", "0", "20.0", "1", "0"}},
       badNumber2, badNumber2File, 1},
      {ItemColumns,
       {{"1", "1", "A", "1", "1.20", "0", "0", "20.0", "1", "0"},
        {"1", "2", "B", "1", "1.5e1", "0", "0", "20.0", "1", "0"}},
       badNumber2, badNumber2File, 1},
      // An item code of marks would go up under the record number.
      {ItemColumns,
       {{"1", "1", "A", "1", "1.20", "0", "0", "20.0", "1", "0"},
        {"1", "*************", "B", "1", "1.20", "0", "0", "20.0", "1", "0"}},
       badNumber2, badNumber2File, 1},
      // Decimals the register's field has no place for, and an item code
      // below zero: none is sent as another value.
      {eanWithDecimals,
       {{"1", "1203.00", "A", "1", "1.20", "0", "0", "20.0", "1", "0"},
        {"1", "1204.5", "B", "1", "1.20", "0", "0", "20.0", "1", "0"}},
       badNumber2, badNumber2File, 1},
      {statusWithDecimals,
       {{"1", "1", "A", "1", "1.20", "0", "10.0", "20.0", "1", "0"},
        {"1", "2", "B", "1", "1.20", "0", "10.7", "20.0", "1", "0"}},
       badNumber2, badNumber2File, 1},
      {ItemColumns,
       {{"1", "1", "A", "1", "1.20", "0", "0", "20.0", "1", "0"},
        {"1", "-1203", "B", "1", "1.20", "0", "0", "20.0", "1", "0"}},
       badNumber2, badNumber2File, 1},
  };
  for (const RefusedCase& c : cases) {
    sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) { state.written.clear(); });
    WriteDbf(dir.File("JOB_U.DBF"), c.columns, c.rows);
    const RunResult run = Run({"01", "U1"});
    EXPECT_TRUE(Has(run.out, Utf8(c.report)));
    EXPECT_TRUE(Lacks(run.out, "OK."));
    EXPECT_EQ(ErrorFile(), c.file);
    EXPECT_EQ(Written('U').size(), c.sent) << c.file;
  }
}

// A table in a folder with letters outside ASCII: the report names it as
// the user wrote it, and the error file holds it in the file's code page.
// 1250 has no "ñ" and no CJK letter: each shows as '?'.
TEST_F(QuarnelRun, MissingTableNamedAsItselfOnTheTerminalAndInTheErrorFile) {
  const std::string folder = dir.File(Utf8(u8"ñ中 žlté"));
  std::filesystem::create_directory(folder);
  struct Case {
    const char* settings;
    std::string file;
  };
  // ž é ý: 852 A7 82 EC, 1250 9E E9 FD.
  const Case cases[] = {
      {"", "E-60\r\nOtvaranie suboru: File Name:;" + dir.Path() + "/?? \xA7lt\x82/NOV\xEC.DBF"},
      {"CODEPAGE=1250\n", "E-60\r\nOtvaranie suboru: File Name:;" + dir.Path() + "/?? \x9Elt\xE9/NOV\xFD.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    WriteIni("01=10", c.settings);
    const RunResult run = Run({"01", "U1", "1", "3", folder + Utf8(u8"/nový")});
    EXPECT_TRUE(Has(run.out, "*E-60: Otvaranie suboru: File Name:;" + dir.Path() + Utf8(u8"/?? žlté/NOVý.DBF\n")));
    EXPECT_TRUE(Lacks(run.out, "OK."));
    EXPECT_EQ(ErrorFile(), c.file);
  }
}

}  // namespace
}  // namespace quarnel_e2e
