// Jobs with TEXTFILE=1: delimited text files in place of the tables.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/dovremik/e2e/e2e_fixture.h"
#include "tests/sim/dovremik_sim_records.h"
#include "tests/support/files.h"
#include "tests/support/skips.h"
#include "tests/support/table_dump.h"

namespace e2e {
namespace {

using sim::Bytes;

class TextFileJob : public DovremikRun {
 protected:
  void SetUp() override {
    DovremikRun::SetUp();
    // Price decimals 2 for the 2000 models.
    sim.Change([&](auto& state, auto&) { state.decimals = sim::DecimalsRecord(2, 3, 0x20, 1); });
  }

  // PLUs 1, 2 and 4 in the register; Č and á in its set A.
  void StockPlus() {
    sim::RecordSet records;
    for (size_t i = 0; i < Plus.size(); ++i) records[Numbers[i]] = sim::NewerPluRecord(Plus[i]);
    sim.Change([&](auto& state, auto&) { sim::ServeRecords(state, 0x1D, records, 38, true); });
  }

  // The records a write of those PLUs sends: block number, PLU number and
  // the record, a named PLU with the state 3 in its flags.
  static std::vector<Bytes> SentPlus() {
    std::vector<Bytes> sent;
    for (size_t i = 0; i < Plus.size(); ++i) {
      sim::NewerPlu plu = Plus[i];
      plu.flags |= 3u << 19;
      Bytes record = sim::NewerPluRecord(plu);
      record.resize(34);
      sent.push_back(Cat({Le(static_cast<uint32_t>(i), 2), Le(static_cast<uint32_t>(Numbers[i]), 2), record}));
    }
    return sent;
  }

  static inline const std::vector<sim::NewerPlu> Plus = {
      {"8580000000017", "\x80" "aj", sim::NewerPluFlags(3, 1), 0, 1234},
      {"12", "Mlieko", sim::NewerPluFlags(1, 4), 7, 59},
      {"4000000000004", "K\x7Bva", sim::NewerPluFlags(8, 2), 0, 16777217}};
  static inline const std::vector<int> Numbers = {1, 2, 4};
};

// The table's columns for this register, as a header line.
const char* const PluHeader = "PLU\tEAN_KOD\tNAZOV\tC_TS\tPER_DPH\tSTATUS\tN_F2\tN_LNK\tPC_S_DPH\r\n";

// Field texts as the table holds them: names in code page 852 (CODEPAGE's
// default), EAN codes and flags with their leading zeros.
TEST_F(TextFileJob, ReadWritesTheTextFileAndWriteSendsItsRecords) {
  WriteIni("01=15", "TEXTDECS=.\n");
  StockPlus();
  RunResult read = Run({"01", "P0", "/TEXTFILE=1"});
  EXPECT_TRUE(Has(read.out, "OK."));
  EXPECT_EQ(dir.Read("JOB_P.TXT"), std::string(PluHeader) +
                                       "1\t8580000000017\t\xAC" "aj\t3\t20.00\t130000\t101\t0\t12.34\r\n"
                                       "2\t0000000000012\tMlieko\t1\t-1.00\t010000\t101\t7\t0.59\r\n"
                                       "4\t4000000000004\tK\xA0va\t8\t10.00\t280000\t101\t0\t167772.17\r\n");

  // Without the table the write can only have the text file.
  std::filesystem::remove(dir.File("JOB_P.DBF"));
  RunResult write = Run({"01", "P1", "/TEXTFILE=1"});
  EXPECT_TRUE(Has(write.out, "OK."));
  EXPECT_EQ(ErrorFile(), "");
  EXPECT_TRUE(dir.Exists("JOB_P.TMP"));
  EXPECT_EQ(CommandCodes().back(), 0x1D);
  EXPECT_EQ(sim.Commands().back().p1, 0);
  EXPECT_EQ(sim.Commands().back().p2, 3);
  EXPECT_EQ(Written(0x1D), SentPlus());
}

TEST_F(TextFileJob, SeparatorAndDecimalsFromTheSettings) {
  // A quoted value: ';' would begin a comment.
  WriteIni("01=15", "TEXTFILE=1\nTEXTFLDS=\";\"\nTEXTDECS=,\nTEXTHEAD=0\n");
  StockPlus();
  ASSERT_TRUE(Has(Run({"01", "P0"}).out, "OK."));
  EXPECT_EQ(dir.Read("JOB_P.TXT"), "1;8580000000017;\xAC" "aj;3;20,00;130000;101;0;12,34\r\n"
                                   "2;0000000000012;Mlieko;1;-1,00;010000;101;7;0,59\r\n"
                                   "4;4000000000004;K\xA0va;8;10,00;280000;101;0;167772,17\r\n");
}

TEST_F(TextFileJob, HandWrittenFileWithItsOwnColumnOrder) {
  // Columns in another order, blank lines, LF-only lines, a thousands
  // separator; the missing columns take blanks and zeros.
  WriteIni("01=15", "TEXTFILE=1\nTEXTDECS=,\n");
  dir.Write("JOB_P.TXT", "nazov\tPLU\tPC_S_DPH\tC_TS\tPER_DPH\n\r\n"
                         "Mlieko\t2\t1.000,50\t1\t10,00\n"
                         "Chlieb\t5\t0,99\t2\t20,00\r\n");
  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Has(r.out, "OK."));
  std::vector<Bytes> sent = Written(0x1D);
  ASSERT_EQ(sent.size(), 2u);
  // Block number, PLU number, then the price at the end of the record.
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 4), (Bytes{0, 0, 2, 0}));
  EXPECT_EQ(Bytes(sent[1].begin(), sent[1].begin() + 4), (Bytes{1, 0, 5, 0}));
  EXPECT_EQ(Bytes(sent[0].end() - 4, sent[0].end()), Le(100050, 4));
  EXPECT_EQ(Bytes(sent[1].end() - 4, sent[1].end()), Le(99, 4));
}

TEST_F(TextFileJob, NumberThatDoesNotFitEndsTheWriteBeforeAnythingIsSent) {
  WriteIni("01=15", "TEXTFILE=1\n");
  dir.Write("JOB_P.TXT", "PLU\tNAZOV\r\n1\tChlieb\r\n123456\tRozok\r\n3\tMlieko\r\n");
  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Has(r.out, "*E-440, Preplnenie pri vyhodnocovani vyrazu: PLU;123456. "));
  EXPECT_TRUE(Lacks(r.out, "OK."));
  EXPECT_TRUE(Has(ErrorFile(), "E-440\r\n"));
  EXPECT_TRUE(Written(0x1D).empty());
  EXPECT_EQ(CommandCodes(), (std::vector<int>{0xFF, 0x81, 0x85}));
}

TEST_F(TextFileJob, SpreadsheetFileWithAByteOrderMarkLandsOnItsFields) {
  // "CSV UTF-8" of a spreadsheet: the mark before the first name.
  WriteIni("01=15", "TEXTFILE=1\nTEXTDECS=.\n");
  dir.Write("JOB_P.TXT", "\xEF\xBB\xBFPER_DPH\tNAZOV\tPC_S_DPH\tEAN_KOD\tPLU\r\n"
                         "10.0\tMlieko\t1.20\t1203\t2\r\n");
  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Has(r.out, "OK."));
  std::vector<Bytes> sent = Written(0x1D);
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), 38u);
  // The flag area after block and PLU number, EAN and name: VAT level 2
  // (10 %) in bits 15 to 18.
  const uint32_t flags = sent[0][29] | sent[0][30] << 8 | sent[0][31] << 16;
  EXPECT_EQ((flags >> 15) & 0xF, 2u);
  Bytes record = sim::NewerPluRecord({"1203", "Mlieko", flags, 0, 120});
  record.resize(34);
  EXPECT_EQ(sent[0], Cat({Le(0, 2), Le(2, 2), record}));
}

TEST_F(TextFileJob, ColumnOfAnUnknownNameIsSkipped) {
  WriteIni("01=15", "TEXTFILE=1\nTEXTDECS=.\n");
  dir.Write("JOB_P.TXT", "PLU\tPOZNAMKA\tPC_S_DPH\r\n2\tnova cena\t0.59\r\n");
  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Has(r.out, "OK."));
  std::vector<Bytes> sent = Written(0x1D);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 4), (Bytes{0, 0, 2, 0}));
  EXPECT_EQ(Bytes(sent[0].end() - 4, sent[0].end()), Le(59, 4));
}

TEST_F(TextFileJob, BlanksBetweenThousandsAreThousandsSeparators) {
  // As a Slovak spreadsheet writes numbers: a no-break space, or a blank.
  WriteIni("01=15", "TEXTFILE=1\nTEXTDECS=,\n");
  dir.Write("JOB_P.TXT", "PLU\tPC_S_DPH\r\n2\t1\xA0" "234,50\r\n5\t12 345,00\r\n");
  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Has(r.out, "OK."));
  std::vector<Bytes> sent = Written(0x1D);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Bytes(sent[0].end() - 4, sent[0].end()), Le(123450, 4));
  EXPECT_EQ(Bytes(sent[1].end() - 4, sent[1].end()), Le(1234500, 4));
}

TEST_F(TextFileJob, NumberTextThatIsNoNumberEndsTheWriteBeforeAnythingIsSent) {
  WriteIni("01=15", "TEXTFILE=1\nTEXTDECS=.\n");
  dir.Write("JOB_P.TXT", "PLU\tNAZOV\tPC_S_DPH\r\n1\tChlieb\t0.99\r\n2\tRozok\t1.5e1\r\n");
  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Has(r.out, "*E-440, Preplnenie pri vyhodnocovani vyrazu: PC_S_DPH;1.5e1. "));
  EXPECT_TRUE(Lacks(r.out, "OK."));
  EXPECT_TRUE(Has(ErrorFile(), "E-440\r\n"));
  EXPECT_TRUE(Written(0x1D).empty());
  EXPECT_EQ(CommandCodes(), (std::vector<int>{0xFF, 0x81, 0x85}));
}

TEST_F(TextFileJob, MissingTextFileEndsTheWrite) {
  WriteIni("01=15", "TEXTFILE=1\n");
  RunResult r = Run({"01", "P1"});
  EXPECT_TRUE(Has(r.out, "*E-60, Otvaranie suboru: JOB_P.TXT. "));
  EXPECT_TRUE(Lacks(r.out, "OK."));
  EXPECT_TRUE(Written(0x1D).empty());
}

TEST_F(TextFileJob, ExportThatCannotMakeItsFileFailsTheRead) {
  WriteIni("01=15", "TEXTFILE=1\n");
  StockPlus();
  std::filesystem::create_directory(dir.File("JOB_P.TXT"));
  RunResult r = Run({"01", "P0"});
  EXPECT_TRUE(Has(r.out, "*E-20, Zakladanie suboru: JOB_P.TXT. "));
  EXPECT_TRUE(Lacks(r.out, "OK."));
  EXPECT_TRUE(Has(ErrorFile(), "E-20\r\n"));
}

// A FIFO in place of the text file is refused as a file that cannot be made
// or opened, before anything goes through it: no open waits for its other
// end.  The limit turns such a wait into a failure instead of a hang.
TEST_F(TextFileJob, FifoAsTheTextFileIsRefused) {
  const struct {
    const char* job;
    bool reader;  // the FIFO has a reader: an open for writing would not wait
    const char* report;
    const char* errorFile;  // its first line
  } cases[] = {
      {"P0", false, "*E-20, Zakladanie suboru: JOB_P.TXT. ", "E-20\r\n"},
      {"P0", true, "*E-20, Zakladanie suboru: JOB_P.TXT. ", "E-20\r\n"},
      {"P1", false, "*E-60, Otvaranie suboru: JOB_P.TXT. ", "E-60\r\n"},
  };
  WriteIni("01=15", "TEXTFILE=1\n");
  StockPlus();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.job) + (c.reader ? " with a reader" : ""));
    std::filesystem::remove(dir.File("JOB_P.TXT"));
    ASSERT_TRUE(testsupport::MakeFifo(dir.File("JOB_P.TXT")));
    const int reader = c.reader ? ::open(dir.File("JOB_P.TXT").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    ASSERT_EQ(reader < 0, !c.reader);
    RunOptions options;
    options.limitMs = testsupport::kNoHangLimitMs;
    RunResult r = Run({"01", c.job}, options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Has(r.out, c.report)) << r.out;
    EXPECT_TRUE(Lacks(r.out, "OK."));
    EXPECT_EQ(ErrorFile().substr(0, 6), c.errorFile);
    if (reader >= 0) {
      char byte;
      EXPECT_EQ(::read(reader, &byte, 1), 0) << "nothing written into the FIFO";
      ::close(reader);
    }
  }
  EXPECT_TRUE(Written(0x1D).empty());
}

TEST_F(TextFileJob, TableNamedLikeItsTextFileKeepsItsRecordsAndFailsTheRead) {
  WriteIni("01=15");
  StockPlus();
  RunResult r = Run({"01", "P0", "1", "3", "PLU.TXT", "/TEXTFILE=1"});
  EXPECT_TRUE(Has(r.out, "*E-20, Zakladanie suboru: PLU.TXT;je to tabulka ulohy. "));
  EXPECT_TRUE(Lacks(r.out, "OK."));
  EXPECT_TRUE(Has(ErrorFile(), "E-20\r\n"));
  EXPECT_EQ(testsupport::TableRecordBytes(dir.File("PLU.TXT")).size(), 2u);
  SKIP_WITHOUT_DBF_READER();
  EXPECT_EQ(DumpTable(dir.File("PLU.TXT")),
            (std::vector<std::string>{
                "PLU N 5.0|EAN_KOD N 13.0|NAZOV C 18.0|C_TS N 2.0|PER_DPH N 5.2|STATUS N 6.0|N_F2 N 3.0|"
                "N_LNK N 5.0|PC_S_DPH N 11.2",
                Utf8(u8"PLU=1|EAN_KOD=8580000000017|NAZOV=Čaj|C_TS=3|PER_DPH=20.0|STATUS=130000|N_F2=101|"
                     u8"N_LNK=0|PC_S_DPH=12.34"),
                "PLU=2|EAN_KOD=12|NAZOV=Mlieko|C_TS=1|PER_DPH=-1.0|STATUS=10000|N_F2=101|N_LNK=7|PC_S_DPH=0.59"}));
}

TEST_F(TextFileJob, CreateExportsTheEmptyTableAsItsHeader) {
  WriteIni("01=15", "TEXTFILE=1\nCREATE=1\n");
  ASSERT_TRUE(Has(Run({"01", "C0"}).out, "OK."));
  EXPECT_EQ(dir.Read("JOB_C.TXT"), "NU\tC_CLERK\r\n");
}

TEST_F(TextFileJob, TableArgumentNamesTheTextFile) {
  WriteIni("01=15", "TEXTFILE=1\n");
  StockPlus();
  std::filesystem::create_directory(dir.File("data.1"));
  ASSERT_TRUE(Has(Run({"01", "P0", "1", "100", dir.File("data.1/cennik")}).out, "OK."));
  EXPECT_TRUE(Has(dir.Read("data.1/cennik.TXT"), PluHeader));
  ASSERT_TRUE(Has(Run({"01", "P1", "1", "100", dir.File("data.1/cennik")}).out, "OK."));
  EXPECT_EQ(Written(0x1D), SentPlus());
}

}  // namespace
}  // namespace e2e
