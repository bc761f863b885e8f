// Read jobs against the simulated register: its record texts into the
// job's table, byte for byte and as another reader sees them.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/quarnel/e2e/quarnel_fixture.h"
#include "tests/sim/quarnel_sim_records.h"
#include "tests/support/skips.h"
#include "tests/support/table_dump.h"

namespace quarnel_e2e {
namespace {

using testsupport::DumpTable;
using testsupport::TableRecordBytes;

struct ReadCase {
  const char* job;
  std::vector<std::string> records;  // as the register sends them
  const char* table;
  std::vector<std::string> bytes;  // each record as stored
  std::vector<std::string> dump;   // fields line, then the records
};

// Code page 852, register version 2.0, price decimals 2, VAT rates 20 and
// 10 percent.
const ReadCase ReadCases[] = {
    // Clerks: the national characters á (0x95), Č (0x89) and Á (0x8d).
    {"S",
     {"01" "000042" "4a956e2020202020", "02" "000100" "898d502020202020"},
     "JOB_S.DBF",
     {" 01000042J\xA0n     ", " 02000100\xAC\xB5P     "},
     {"N N 2.0|N_CLERK N 6.0|C_CLERK C 8.0", "N=1|N_CLERK=42|C_CLERK=" + Utf8(u8"Ján"),
      "N=2|N_CLERK=100|C_CLERK=" + Utf8(u8"ČÁP")}},
    // Departments of version 2.0: the quantity flag, the VAT rate from the
    // level in STATUS.
    {"T",
     {"05" "4d41534f2020202020202020" "00001250" "00" "040000" "01" "03",
      "06" "5a454c454e494e4120202020" "F0000099" "00" "080000" "00" "04"},
     "JOB_T.DBF",
     {std::string(" 05MASO        ") + "000012.50" + "00" + "040000" + "01" + "10.0" + "03",
      std::string(" 06ZELENINA    ") + "-00000.99" + "00" + "080000" + "00" + "20.0" + "04"},
     {"C_TS N 2.0|N_TS C 12.0|N_AMT N 9.2|N_HLT N 2.0|STATUS N 6.0|N_QF N 2.0|PER_DPH N 4.1|N_GRP N 2.0",
      "C_TS=5|N_TS=MASO|N_AMT=12.5|N_HLT=0|STATUS=40000|N_QF=1|PER_DPH=10.0|N_GRP=3",
      "C_TS=6|N_TS=ZELENINA|N_AMT=-0.99|N_HLT=0|STATUS=80000|N_QF=0|PER_DPH=20.0|N_GRP=4"}},
    // VAT rates: job 'K' sends its rate.
    {"K",
     {"1" "1" "20000" "0000", "2" "1" "10500" "0100"},
     "JOB_K.DBF",
     {" 1120.0000000", " 2110.5000100"},
     {"N N 1.0|N_MOD N 1.0|PER_DPH N 6.3|N_MIN N 4.0", "N=1|N_MOD=1|PER_DPH=20.0|N_MIN=0",
      "N=2|N_MOD=1|PER_DPH=10.5|N_MIN=100"}},
    // A department report, a lower-case letter: REP_a.
    {"a",
     {"01" "000012500" "0000012345", "02" "F00000750" "F000001000"},
     "REP_A.DBF",
     {" 01000012.50000000123.45", " 02-00000.750-0000010.00"},
     {"N_DPT N 2.0|N_QTY N 10.3|N_AMT N 11.2", "N_DPT=1|N_QTY=12.5|N_AMT=123.45",
      "N_DPT=2|N_QTY=-0.75|N_AMT=-10.0"}},
};

TEST_F(QuarnelRun, ReadsOfSeveralLettersFillTheirTables) {
  WriteIni("01=10", "CODEPAGE=852\n");
  for (const ReadCase& c : ReadCases) {
    const char letter = c.job[0];
    sim.Change([&](sim::QuarnelState& state, sim::QuarnelFaults&) { state.records[letter] = c.records; });
    const RunResult run = Run({"01", std::string(c.job) + "0"});
    EXPECT_TRUE(Has(run.out, Utf8(u8"úlohy [") + letter + "] ... OK.")) << c.job;
    EXPECT_EQ(TableRecordBytes(dir.File(c.table)), c.bytes) << c.job;
    if (testsupport::MissingDbfReader().empty()) {
      EXPECT_EQ(DumpTable(dir.File(c.table)), c.dump) << c.job;
    }
  }
  SKIP_WITHOUT_DBF_READER();
}

// An item: N_MOD, EAN_KOD, NAZOV in hex, C_TS, PC_S_DPH, N_HLT, STATUS,
// N_GRP, N_GRP2.
const std::string ItemRecord = std::string("1") + "0000000001203" + "4d6c69656b6f202020202020" + "05" +
                               "00001250" + "00" + "040000" + "03" + "0007";
const std::string ItemBytes = std::string(" 1") + "0000000001203" + "Mlieko      " + "05" + "000012.50" + "00" +
                              "040000" + "10.0" + "03" + "0007";

TEST_F(QuarnelRun, RecordsSpreadOverFramesFillTheSameTable) {
  WriteIni();
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) {
    state.records['U'] = {ItemRecord, ItemRecord};
    state.fieldsPerFrame['U'] = 4;  // each item in three frames
  });
  const size_t before = sim.Sent().size();
  const RunResult run = Run({"01", "U0"});
  EXPECT_TRUE(Has(run.out, "OK."));
  EXPECT_EQ(TableRecordBytes(dir.File("JOB_U.DBF")), (std::vector<std::string>{ItemBytes, ItemBytes}));
  // The first frame of each item ends after its fourth field, C_TS.
  const sim::Bytes sent = sim.Sent();
  const sim::Bytes firstPiece = sim::RegisterFrame("D01U", ItemRecord.substr(0, 40));
  EXPECT_NE(std::search(sent.begin() + static_cast<long>(before), sent.end(), firstPiece.begin(), firstPiece.end()),
            sent.end());
}

TEST_F(QuarnelRun, ReportLongerThanAFrameComesInPieces) {
  WriteIni();
  // 671 characters: three frames of the register.
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) { state.records['e'] = {sim::StockRecord('e', 1, 20)}; });
  const RunResult run = Run({"01", "e0"});
  EXPECT_TRUE(Has(run.out, "OK."));
  const std::vector<std::string> bytes = TableRecordBytes(dir.File("REP_E.DBF"));
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0].size(), 1u + 1 + 49 * 11 + 30 * 6);
  SKIP_WITHOUT_DBF_READER();
  const std::vector<std::string> dump = DumpTable(dir.File("REP_E.DBF"));
  ASSERT_EQ(dump.size(), 2u);
  EXPECT_EQ(std::count(dump[0].begin(), dump[0].end(), '|'), 79);
  // Field k holds 100 + k: N, A_NET, Q_TXTL, ..., A_FC5_D.
  EXPECT_EQ(dump[1].substr(0, 30), "N=1|A_NET=1.02|Q_TXTL=103|A_TX");
  EXPECT_EQ(dump[1].substr(dump[1].size() - 12), "|A_FC5_D=1.8");
}

// Under a file-size limit (ulimit -f) the table cannot grow past it: the
// write fails as on a full disk, and the program reports it and ends by
// itself.
TEST_F(QuarnelRun, FileSizeLimitIsAFailedWrite) {
  WriteIni();
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) {
    for (int clerk = 1; clerk <= 99; ++clerk) {
      const std::string number = std::to_string(100 + clerk).substr(1);
      state.records['S'].push_back(number + "000042" + "4a616e2020202020");
    }
  });
  RunOptions options = Options({"01", "S0"});
  options.fileSizeLimit = 1024;
  const RunResult run = Run(options);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Lacks(run.out, "OK.")) << run.out;
  EXPECT_TRUE(Has(run.out, "*E-120: Zapisovanie do suboru: JOB_S.DBF")) << run.out;
  EXPECT_EQ(ErrorFile(), "E-120\r\nZapisovanie do suboru: JOB_S.DBF");
  // The 129 bytes of the header and 52 records of 17 bytes fit.
  EXPECT_EQ(TableRecordBytes(dir.File("JOB_S.DBF")).size(), 52u);
}

// Sold quantities: N_PLU and N_QTY with three decimals.
std::string Sold(const char* code, const char* quantity) { return std::string(code) + quantity; }

// An item of the register with its department.
std::string Item(const char* code, const char* department) {
  return std::string("1") + code + std::string(24, '2') + department + "00001250" + "00" + "040000" + "03" + "0007";
}

class Rescaling : public QuarnelRun {
 protected:
  void SetUp() override {
    QuarnelRun::SetUp();
    WriteIni();
    // Department 1 counts two decimals (flag 2), department 2 three.
    sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) {
      state.departmentFlags = {2, 3};
      state.records['U'] = {Item("0000000000001", "01"), Item("0000000000005", "02"),
                            Item("0000000000012", "02"), Item("0000000000040", "02"),
                            Item("0000000000077", "01")};
    });
  }
};

TEST_F(Rescaling, QuantitiesOfThreeDecimalDepartmentsAreDividedByTen) {
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) {
    state.records['X'] = {Sold("0000000000001", "000002500"), Sold("0000000000005", "000002500"),
                          Sold("0000000000012", "000002500"), Sold("0000000000040", "000120000")};
  });
  const RunResult run = Run({"01", "X0"});
  EXPECT_TRUE(Has(run.out, "OK."));
  // Codes 1, 5 and 12 lie within 10 of each other: one run; 40 another.
  const std::vector<sim::QuarnelRequest> runs = RequestsFor('U');
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "S0101U0" "0000000000001" "0000000000012" "0" "583017");
  EXPECT_EQ(runs[1].text, "S0101U0" "0000000000040" "0000000000040" "0" "583017");
  EXPECT_EQ(TableRecordBytes(dir.File("JOB_X.DBF")),
            (std::vector<std::string>{" 0000000000001000002.500", " 0000000000005     0.250",
                                      " 0000000000012     0.250", " 0000000000040    12.000"}));
  SKIP_WITHOUT_DBF_READER();
  EXPECT_EQ(DumpTable(dir.File("JOB_X.DBF")),
            (std::vector<std::string>{"N_PLU N 13.0|N_QTY N 10.3", "N_PLU=1|N_QTY=2.5", "N_PLU=5|N_QTY=0.25",
                                      "N_PLU=12|N_QTY=0.25", "N_PLU=40|N_QTY=12.0"}));
}

TEST_F(Rescaling, BrokenListGoesToItsReportWithoutRescaling) {
  sim.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) {
    // The second record ends inside its code.
    state.records['X'] = {Sold("0000000000005", "000002500"), "00000000000"};
  });
  const RunResult run = Run({"01", "X0"});
  EXPECT_TRUE(Has(run.out, Utf8(u8"*E131: Nesprávny formát údajov")));
  EXPECT_TRUE(Lacks(run.out, "OK."));
  EXPECT_TRUE(RequestsFor('U').empty());
  EXPECT_EQ(ErrorFile(), "E131\r\nNespr\xA0vny form\xA0t \xA3" "dajov");
}

}  // namespace
}  // namespace quarnel_e2e
