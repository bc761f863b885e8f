// Text files in place of tables: a read exports its table, a write imports
// the text file and sends it as it would send the table.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/quarnel/e2e/quarnel_fixture.h"
#include "tests/sim/quarnel_sim_records.h"
#include "tests/support/table_dump.h"

namespace quarnel_e2e {
namespace {

// Two items: N_MOD, EAN_KOD, NAZOV in hex, C_TS, PC_S_DPH, N_HLT, STATUS,
// N_GRP, N_GRP2.
const std::vector<std::string> Items = {
    std::string("1") + "0000000001203" + "4d6c69656b6f202020202020" + "05" + "00001250" + "00" + "040000" + "03" +
        "0007",
    std::string("0") + "0000000004711" + "4b61766120313030672020" "20" + "12" + "F0000099" + "00" + "080000" + "01" +
        "0000",
};

class TextFileRun : public QuarnelRun {
 protected:
  void SetUp() override {
    QuarnelRun::SetUp();
    WriteIni("01=10", "TEXTFILE=1\nTEXTDECS=.\n");
    sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) { state.records['U'] = Items; });
  }
};

TEST_F(TextFileRun, ReadWritesTheTextFileWithCrLf) {
  const RunResult run = Run({"01", "U0"});
  EXPECT_TRUE(Has(run.out, "OK."));
  EXPECT_EQ(dir.Read("JOB_U.TXT"),
            "N_MOD\tEAN_KOD\tNAZOV\tC_TS\tPC_S_DPH\tN_HLT\tSTATUS\tPER_DPH\tN_GRP\tN_GRP2\r\n"
            "1\t0000000001203\tMlieko\t05\t000012.50\t00\t040000\t10.0\t03\t0007\r\n"
            "0\t0000000004711\tKava 100g\t12\t-00000.99\t00\t080000\t20.0\t01\t0000\r\n");
}

TEST_F(TextFileRun, WriteSendsTheTextFileAsTheTable) {
  ASSERT_TRUE(Has(Run({"01", "U0"}).out, "OK."));
  // The same job from the table, then from the text file alone.
  WriteIni();
  size_t before = sim.Received().size();
  ASSERT_TRUE(Has(Run({"01", "U1"}).out, "OK."));
  const sim::Bytes fromTable = ProgramBytesFrom(before);

  WriteIni("01=10", "TEXTFILE=1\nTEXTDECS=.\n");
  std::filesystem::remove(dir.File("JOB_U.DBF"));
  before = sim.Received().size();
  const RunResult run = Run({"01", "U1"});
  EXPECT_TRUE(Has(run.out, "OK."));
  EXPECT_EQ(ProgramBytesFrom(before), fromTable);
  EXPECT_TRUE(dir.Exists("JOB_U.TMP"));
  EXPECT_EQ(Written('U'), (std::vector<std::string>{"D01U" + Items[0], "D01U" + Items[1], "D01U" + Items[0],
                                                    "D01U" + Items[1]}));
}

TEST_F(TextFileRun, SpreadsheetFileWithAByteOrderMarkLandsOnItsFields) {
  // "CSV UTF-8" of a spreadsheet: the mark before the first name.  The
  // columns the file lacks go out as zeros.
  WriteIni("01=10", "TEXTFILE=1\nTEXTDECS=.\nALLFIELD=0\n");
  dir.Write("JOB_U.TXT", "\xEF\xBB\xBFPER_DPH\tNAZOV\tPC_S_DPH\tEAN_KOD\r\n10.0\tMlieko\t1.20\t1203\r\n");
  const RunResult run = Run({"01", "U1"});
  EXPECT_TRUE(Has(run.out, "OK."));
  // N_MOD, EAN_KOD, NAZOV, C_TS, PC_S_DPH, N_HLT, STATUS with the VAT level
  // of 10 % in front, N_GRP, N_GRP2.
  EXPECT_EQ(Written('U'), (std::vector<std::string>{std::string("D01U") + "0" + "0000000001203" +
                                                    "4d6c69656b6f202020202020" + "01" + "00000120" + "00" +
                                                    "040000" + "00" + "0000"}));
}

TEST_F(TextFileRun, NumberTextThatIsNoNumberEndsTheWriteBeforeItsRecordIsSent) {
  WriteIni("01=10", "TEXTFILE=1\nTEXTDECS=.\nALLFIELD=0\n");
  dir.Write("JOB_U.TXT", "NAZOV\tPC_S_DPH\r\nMlieko\t12.50\r\nKava\t1.5e1\r\n");
  const RunResult run = Run({"01", "U1"});
  EXPECT_TRUE(Has(run.out, "*E-440: Preplnenie pri vyhodnocovani vyrazu: PC_S_DPH;1.5e1\n"));
  EXPECT_TRUE(Lacks(run.out, "OK."));
  EXPECT_EQ(ErrorFile(), "E-440\r\nPreplnenie pri vyhodnocovani vyrazu: PC_S_DPH;1.5e1");
  EXPECT_TRUE(Written('U').empty());
}

TEST_F(TextFileRun, TableArgumentNamesTheTextFile) {
  std::filesystem::create_directory(dir.File("data.1"));
  const std::string table = dir.File("data.1/cennik");
  ASSERT_TRUE(Has(Run({"01", "U0", "0", "0", table}).out, "OK."));
  // The text file is named after the table's file, which the table library
  // names in upper case; the import finds it in any case.
  EXPECT_TRUE(dir.Exists("data.1/CENNIK.TXT"));
  EXPECT_FALSE(dir.Exists("JOB_U.TXT"));
  std::filesystem::remove(dir.File("data.1/CENNIK.DBF"));
  ASSERT_TRUE(Has(Run({"01", "U1", "0", "0", table}).out, "OK."));
  EXPECT_TRUE(dir.Exists("data.1/CENNIK.TMP"));
  EXPECT_EQ(Written('U'), (std::vector<std::string>{"D01U" + Items[0], "D01U" + Items[1]}));
}

TEST_F(TextFileRun, ExportThatCannotMakeItsFileEndsWithItsError) {
  std::filesystem::create_directory(dir.File("JOB_U.TXT"));
  const RunResult run = Run({"01", "U0"});
  EXPECT_TRUE(Has(run.out, "*E-20: Zakladanie suboru: JOB_U.TXT\n"));
  EXPECT_TRUE(Lacks(run.out, "OK."));
  EXPECT_EQ(ErrorFile(), "E-20\r\nZakladanie suboru: JOB_U.TXT");
  // The table was filled before the export.
  EXPECT_TRUE(dir.Exists("JOB_U.DBF"));
}

TEST_F(TextFileRun, TableNamedLikeItsTextFileKeepsItsRecordsAndFailsTheRead) {
  const RunResult run = Run({"01", "U0", "0", "0", "out.txt"});
  EXPECT_TRUE(Has(run.out, "*E-20: Zakladanie suboru: OUT.TXT;je to tabulka ulohy\n"));
  EXPECT_TRUE(Lacks(run.out, "OK."));
  EXPECT_EQ(ErrorFile(), "E-20\r\nZakladanie suboru: OUT.TXT;je to tabulka ulohy");
  EXPECT_EQ(testsupport::TableRecordBytes(dir.File("OUT.TXT")),
            (std::vector<std::string>{
                std::string(" 1") + "0000000001203" + "Mlieko      " + "05" + "000012.50" + "00" + "040000" + "10.0" +
                    "03" + "0007",
                std::string(" 0") + "0000000004711" + "Kava 100g   " + "12" + "-00000.99" + "00" + "080000" + "20.0" +
                    "01" + "0000"}));
}

TEST_F(TextFileRun, TextFileUnderTheTemporaryTablesNameIsKept) {
  // Its last line ends an import that gets under way: a table made over the
  // file could not go on reading back its own records.
  const std::string text = "N_MOD\tEAN_KOD\tNAZOV\r\n1\t1203\tMlieko\r\n12\t4711\tKava\r\n";
  dir.Write("JOB_U.TXT", text);
  std::filesystem::create_symlink("JOB_U.TXT", dir.File("JOB_U.TMP"));
  const RunResult run = Run({"01", "U1"});
  EXPECT_TRUE(Has(run.out, "*E-20: Zakladanie suboru: JOB_U.TMP;je to textovy subor ulohy\n"));
  EXPECT_TRUE(Lacks(run.out, "OK."));
  EXPECT_EQ(ErrorFile(), "E-20\r\nZakladanie suboru: JOB_U.TMP;je to textovy subor ulohy");
  EXPECT_EQ(dir.Read("JOB_U.TXT"), text);
  EXPECT_TRUE(Written('U').empty());
}

// Under a file-size limit (ulimit -f) that the table stays within but its
// text file does not: the export is written short.
TEST_F(TextFileRun, ExportWrittenShortEndsWithItsError) {
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) {
    for (int n = 1; n <= 60; ++n) state.records['e'].push_back(sim::StockRecord('e', n, 20));
  });
  RunOptions options = Options({"01", "e0"});
  // The table: a header of 2593 bytes, 60 records of 721 and the end mark
  // (45854).  The text: a header line of 482 bytes and 60 lines of 802.
  options.fileSizeLimit = 47000;
  const RunResult run = Run(options);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Has(run.out, "*E-120: Zapisovanie do suboru")) << run.out;
  EXPECT_TRUE(Lacks(run.out, "OK."));
  EXPECT_EQ(ErrorFile().substr(0, 7), "E-120\r\n");
  EXPECT_EQ(testsupport::TableRecordBytes(dir.File("REP_E.DBF")).size(), 60u);
  EXPECT_EQ(dir.Read("REP_E.TXT").size(), 47000u);
}

TEST_F(TextFileRun, ExportedLinesHaveNoLengthLimit) {
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) { state.records['e'] = {sim::StockRecord('e', 1, 20)}; });
  const RunResult run = Run({"01", "e0"});
  EXPECT_TRUE(Has(run.out, "OK."));
  const std::string text = dir.Read("REP_E.TXT");
  const size_t headerEnd = text.find("\r\n");
  ASSERT_NE(headerEnd, std::string::npos);
  const std::string line = text.substr(headerEnd + 2);
  // 80 fields and 79 tabs: N, 49 amounts of 11 characters, 30 counts of 6.
  EXPECT_EQ(line.size(), 1u + 49 * 11 + 30 * 6 + 79 + 2);
  EXPECT_EQ(line.substr(0, 20), "1\t00000001.02\t000103");
  EXPECT_EQ(line.substr(line.size() - 14), "\t00000001.80\r\n");
}

}  // namespace
}  // namespace quarnel_e2e
