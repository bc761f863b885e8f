// Read jobs: register records into tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/dovremik/e2e/e2e_fixture.h"
#include "tests/sim/dovremik_sim_records.h"
#include "tests/support/files.h"
#include "tests/support/skips.h"
#include "tests/support/table_dump.h"

namespace e2e {
namespace {

// Serves the decimals record and writes the default settings file before each read test.
class ReadJob : public DovremikRun {
 protected:
  void SetUp() override {
    DovremikRun::SetUp();
    // Price decimals 2 for the 2000 models.
    sim.Change([&](auto& state, auto&) { state.decimals = sim::DecimalsRecord(2, 3, 0x20, 1); });
    WriteIni();
  }

  // Serves PLUs 1, 2 and 4 under 0x1D, leaving PLU 3 empty. Prices come out with 2 decimals: 1234
  // becomes 12.34 and 16777217 (more than 24 bits) becomes 167772.17.
  void StockPlus() {
    sim::RecordSet plus;
    // Č and á in the register's set A.
    plus[1] = sim::NewerPluRecord({"8580000000017", "\x80" "aj", sim::NewerPluFlags(3, 1), 0, 1234});
    plus[2] = sim::NewerPluRecord({"12", "Mlieko", sim::NewerPluFlags(1, 4), 7, 59});
    plus[4] = sim::NewerPluRecord({"4000000000004", "K\x7Bva", sim::NewerPluFlags(8, 2), 0, 16777217});
    sim.Change([&](auto& state, auto&) { sim::ServeRecords(state, 0x1D, plus, 38, true); });
  }
};

TEST_F(ReadJob, PluRecordsBecomeTableRecords) {
  StockPlus();
  // The range 1..100 is asked with p1 0 and p2 100, the first record less one and the count. Range
  // 2..4 in RangeAsksOnlyForItsRecords gives 1 and 3 the same way.
  RunResult r = Run({"01", "P0", "1", "100"});
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(ErrorFile(), "");
  std::vector<sim::Command> commands = sim.Commands();
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[3].code, 0x9D);
  EXPECT_EQ(commands[3].p1, 0);
  EXPECT_EQ(commands[3].p2, 100);

  // Everything after this macro depends on reading the DBF back; the command checks above run
  // first.
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  // The first row lists each field's name, type and width.decimals; empty PLU 3 is not stored.
  std::vector<std::string> expected = {
      "PLU N 5.0|EAN_KOD N 13.0|NAZOV C 18.0|C_TS N 2.0|PER_DPH N 5.2|STATUS N 6.0|N_F2 N 3.0|"
      "N_LNK N 5.0|PC_S_DPH N 11.2",
      Utf8(u8"PLU=1|EAN_KOD=8580000000017|NAZOV=Čaj|C_TS=3|PER_DPH=20.0|STATUS=130000|N_F2=101|"
           u8"N_LNK=0|PC_S_DPH=12.34"),
      "PLU=2|EAN_KOD=12|NAZOV=Mlieko|C_TS=1|PER_DPH=-1.0|STATUS=10000|N_F2=101|N_LNK=7|PC_S_DPH=0.59",
      Utf8(u8"PLU=4|EAN_KOD=4000000000004|NAZOV=Káva|C_TS=8|PER_DPH=10.0|STATUS=280000|N_F2=101|"
           u8"N_LNK=0|PC_S_DPH=167772.17"),
  };
  EXPECT_EQ(table, expected);
}

// A VAT rates reply that cannot hold the rate of every level ends the job
// before any record moves, for reading and for writing alike.
TEST_F(ReadJob, VatRatesReplyTooShortEndsWith213) {
  StockPlus();
  WriteDbf(dir.File("JOB_P.DBF"),
           {{"PLU", 'N', 5, 0}, {"NAZOV", 'C', 18, 0}, {"PER_DPH", 'N', 5, 2}, {"PC_S_DPH", 'N', 11, 2}},
           {{"1", "Chlieb", "20.00", "1.00"}});
  const std::string table = dir.Read("JOB_P.DBF");
  struct Case {
    const char* what;
    int recordSize;       // of each of the four levels' records
    bool emptyReply;
  };
  const Case cases[] = {{"records of 11 bytes", 11, false}, {"an empty reply", 16, true}};
  for (const Case& c : cases) {
    for (const char* job : {"P0", "P1"}) {
      SCOPED_TRACE(std::string(c.what) + " " + job);
      sim.Change([&](sim::RegisterState& state, sim::Faults&) {
        state.taxRecordSize = c.recordSize;
        if (c.emptyReply) state.readReplies[0x85] = {sim::Bytes{}};
      });
      // Commands pile up across the loop's runs, so only those after this count are compared.
      const size_t before = sim.Commands().size();
      RunResult r = Run({"01", job});
      EXPECT_TRUE(Has(r.out, Utf8(u8"*E213, Nesúhlasí počet položiek v bloku. ")));
      EXPECT_TRUE(Lacks(r.out, "OK."));
      std::vector<int> codes;
      const std::vector<sim::Command> commands = sim.Commands();
      for (size_t i = before; i < commands.size(); ++i) codes.push_back(commands[i].code);
      EXPECT_EQ(codes, (std::vector<int>{0xFF, 0x81, 0x85}));
      EXPECT_EQ(dir.Read("JOB_P.DBF"), table);
    }
  }
}

// A register without VAT levels has no rates: its PLUs read with -1.00
// whatever level digit they hold, and no rate can be written to it.
TEST_F(ReadJob, RegisterWithoutVatLevelsHasNoRates) {
  // Both a real rate and -1.00 are refused with 215, three commands after the run starts, before
  // any record moves.
  StockPlus();
  sim.Change([&](auto& state, auto&) { state.identity.taxLevels = 0; });
  for (const char* rate : {"20.00", "-1.00"}) {
    SCOPED_TRACE(rate);
    WriteDbf(dir.File("JOB_P.DBF"),
             {{"PLU", 'N', 5, 0}, {"NAZOV", 'C', 18, 0}, {"PER_DPH", 'N', 5, 2}, {"PC_S_DPH", 'N', 11, 2}},
             {{"1", "Chlieb", rate, "1.00"}});
    const size_t before = sim.Commands().size();
    Run({"01", "P1"});
    // After the message, the error file carries the lines "R1" and "#1".
    EXPECT_EQ(ErrorFile(), "E215\r\nNedefinovan\x82" " % DPH\r\nR1\r\n#1");
    EXPECT_EQ(sim.Commands().size(), before + 3);
  }

  RunResult r = Run({"01", "P0", "1", "4"});
  EXPECT_TRUE(Has(r.out, "OK."));
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  ASSERT_EQ(table.size(), 4u);
  for (size_t i = 1; i < table.size(); ++i) EXPECT_TRUE(Has(table[i], "|PER_DPH=-1.0|")) << table[i];
}

// A table path is taken whole, however deep; one the system would not take
// ends the job with the severe error and makes no file.
TEST_F(ReadJob, LongTablePathIsTakenWhole) {
  StockPlus();
  const std::string top = dir.File("long");
  const std::string deep = testsupport::MakeDeepDirectory(top, 300);
  // The lower-case "job_p" is stored as JOB_P.DBF in the deep directory.
  RunResult r = Run({"01", "P0", "1", "100", deep + "/job_p"});
  EXPECT_TRUE(Has(r.out, "OK.")) << r.out;
  EXPECT_EQ(ErrorFile(), "");
  // deep.substr(top.size()) is the deep path relative to top, starting with "/".
  EXPECT_EQ(testsupport::FilesBelow(top), std::vector<std::string>{deep.substr(top.size()) + "/JOB_P.DBF"});
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(deep + "/JOB_P.DBF");
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[2],
            "PLU=2|EAN_KOD=12|NAZOV=Mlieko|C_TS=1|PER_DPH=-1.0|STATUS=10000|N_F2=101|N_LNK=7|PC_S_DPH=0.59");
}

TEST_F(ReadJob, TablePathPastTheSystemLimitEndsTheJob) {
  StockPlus();
  std::string dots;
  while (dots.size() < 5000) dots += "x.";
  RunResult r = Run({"01", "P0", "1", "100", dir.File(dots)});
  EXPECT_FALSE(Has(r.out, "OK.")) << r.out;
  EXPECT_TRUE(Has(r.out, "*E-950, Neocakavany vysledok: u4name_ext(); . ")) << r.out;
  EXPECT_EQ(ErrorFile(), "E-950\r\nNeocakavany vysledok: u4name_ext(); ");
  // Only the error file and the settings file remain; no table was made.
  EXPECT_EQ(testsupport::FilesBelow(dir.Path()), (std::vector<std::string>{"/DOVREMIK.ERR", "/dovremik.ini"}));
}

// Under a file-size limit (ulimit -f) the table cannot grow past it: the
// write fails as on a full disk, the records stored before it stay, and the
// program reports it and ends by itself.
TEST_F(ReadJob, FileSizeLimitIsAFailedWrite) {
  // 321 + 25 × 69 = 2046 bytes fit under 2048, while a 26th record would reach 2115.
  sim.Change([&](auto& state, auto&) { sim::StockNewerPlus(state, 100); });
  RunOptions options;
  // The 321 bytes of the header and 25 records of 69 bytes fit.
  options.fileSizeLimit = 2048;
  RunResult r = Run({"01", "P0", "1", "100"}, options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Lacks(r.out, "OK.")) << r.out;
  EXPECT_TRUE(Has(r.out, "*E-120, Zapisovanie do suboru: JOB_P.DBF. ")) << r.out;
  EXPECT_EQ(ErrorFile(), "E-120\r\n??? chyba");
  const std::vector<std::string> records = testsupport::TableRecordBytes(dir.File("JOB_P.DBF"));
  ASSERT_EQ(records.size(), 25u);
  // The first six bytes of the last record read "    25", so the 25th PLU is the last stored.
  EXPECT_EQ(records.back().substr(0, 6), "    25");
}

// With /SKIPZERO=0, range 1..6 gives the header and six records, empty PLU 3 included. The
// argument is not taken as a table name.
TEST_F(ReadJob, SkipZeroOffKeepsEmptyRecordsAndIsNoTableName) {
  StockPlus();
  RunResult r = Run({"01", "P0", "1", "6", "/SKIPZERO=0"});
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_FALSE(dir.Exists("/SKIPZERO=0.DBF"));
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table[3].substr(0, 6), "PLU=3|");
}

TEST_F(ReadJob, RangeAsksOnlyForItsRecords) {
  StockPlus();
  RunResult r = Run({"01", "P0", "2", "4"});
  EXPECT_TRUE(Has(r.out, "OK.")) << r.err;
  std::vector<sim::Command> commands = sim.Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back().p1, 1);
  EXPECT_EQ(commands.back().p2, 3);
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[1].substr(0, 6), "PLU=2|");
  EXPECT_EQ(table[2].substr(0, 6), "PLU=4|");
}

// I0 stores the identification as one record of JOB_I.DBF.
TEST_F(ReadJob, RegisterParametersAreTheIdentificationRecord) {
  RunResult r = Run({"01", "I0"});
  EXPECT_TRUE(Has(r.out, "OK."));
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_I.DBF"));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_TRUE(Has(table[1], "|C_NAME=roze2000|C_PRN=T|"));
  EXPECT_TRUE(Has(table[1], "|N_PLU=2400|"));
  EXPECT_TRUE(Has(table[1], "|N_MODEL=75"));
}

// One bad checksum makes the program send a type-3 packet holding the byte 1, after which both
// records still arrive.
TEST_F(ReadJob, CorruptedDataPacketIsAskedForAgain) {
  StockPlus();
  sim.Change([&](auto&, auto& faults) { faults.badSums = 1; });
  RunResult r = Run({"01", "P0", "1", "2"});
  EXPECT_TRUE(Has(r.out, "OK."));
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[2].substr(0, 6), "PLU=2|");
  bool nak = false;
  for (const sim::LoggedPacket& p : sim.LogOfType(3)) nak = nak || p.data == sim::Bytes{1};
  EXPECT_TRUE(nak);
}

// 1000 bad checksums outlast the retries: the job ends with 203 and makes no table.
TEST_F(ReadJob, SumsThatKeepFailingEndTheRead) {
  StockPlus();
  sim.Change([&](auto&, auto& faults) { faults.badSums = 1000; });
  RunResult r = Run({"01", "P0", "1", "2"});
  EXPECT_TRUE(Has(r.out, Utf8(u8"*E203, Chyba kontrolného súčtu CRC. ")));
  EXPECT_FALSE(dir.Exists("JOB_P.DBF"));
}

TEST_F(ReadJob, BlockThatIsNoWholeNumberOfRecordsLeavesNoTable) {
  // Block number and 33 bytes where records have 38.
  sim.Change([&](auto& state, auto&) { state.readReplies[0x9D] = {sim::Bytes(35, 1)}; });
  // The old table must survive the failed read unchanged.
  dir.Write("JOB_P.DBF", "old table");
  RunResult r = Run({"01", "P0", "1", "1"});
  EXPECT_TRUE(Has(r.out, Utf8(u8"*E213, Nesúhlasí počet položiek v bloku. ")));
  EXPECT_EQ(dir.Read("JOB_P.DBF"), "old table");
}

// PLU sales: the count of PLUs that sold is read first and makes the
// range, whatever range was given; the read asks for that count, and the
// register's PLUs, each carrying its number less one, are kept up to it.
TEST_F(ReadJob, IndexedSalesReadTheCountFirst) {
  // Each record is a 2-byte index, the first 34 PLU bytes, a double amount, then quantity and
  // stock as 4 bytes each.
  auto sale = [](uint16_t index, const char* name, int32_t price, double amount, int32_t quantity,
                 int32_t stock) {
    sim::Bytes plu = sim::NewerPluRecord({"12", name, sim::NewerPluFlags(1, 4), 0, price});
    plu.resize(34);  // EAN, name, flags, link, price
    return Cat({Le(index, 2), plu, Real(amount), Le(static_cast<uint32_t>(quantity), 4),
                Le(static_cast<uint32_t>(stock), 4)});
  };
  std::vector<sim::Bytes> records = {
      sale(0x0004, "Chlieb", 125, 12345.0, 2500, -1000),
      sale(0x0010, "Mlieko", 59, 590.0, 1000, 7000),
      sale(0x012A, "Voda", 30, 60.0, 2000, 0),
      sale(0x0000, "Navyse", 10, 10.0, 1000, 1000),
  };
  sim.Change([&](auto& state, auto&) {
    // Each packet starts with its 2-byte number i before the record.
    state.readHandlers[0x9F] = [records](const sim::Command&, sim::RegisterState&) {
      std::vector<sim::Bytes> packets;
      for (size_t i = 0; i < records.size(); ++i)
        packets.push_back(Cat({Le(static_cast<uint32_t>(i), 2), records[i]}));
      return packets;
    };
    // The count reply is 3 in 2 bytes. The read then asks p1 3 whatever range "2 2" said, and the
    // fourth record is dropped.
    state.readReplies[0x98] = {Le(3, 2)};
  });
  // Stored PLU is the index plus one: 0x0004 → 5, 0x0010 → 17 and 0x012A (298) → 299. Amount
  // 12345.0 gives 123.45, quantity 2500 gives 2.5 and stock -1000 gives -1.0.
  RunResult r = Run({"01", "p0", "2", "2"});
  EXPECT_TRUE(Has(r.out, "OK.")) << r.err;
  std::vector<sim::Command> commands = sim.Commands();
  ASSERT_GE(commands.size(), 2u);
  // The count command 0x98 is the one just before the final read.
  const sim::Command& count = commands[commands.size() - 2];
  EXPECT_EQ(count.code, 0x98);
  EXPECT_EQ(count.p1, 0);
  EXPECT_EQ(count.p2, 0);
  EXPECT_EQ(commands.back().code, 0x9F);
  EXPECT_EQ(commands.back().p1, 3);
  EXPECT_EQ(commands.back().p2, 0);
  SKIP_WITHOUT_DBF_READER();
  std::vector<std::string> table = DumpTable(dir.File("REP_P.DBF"));
  std::vector<std::string> expected = {
      "PLU N 5.0|EAN_KOD N 13.0|NAZOV C 18.0|C_TS N 2.0|PER_DPH N 5.2|STATUS N 6.0|N_F2 N 3.0|"
      "N_LNK N 5.0|PC_S_DPH N 11.2|PRED_HODN N 12.2|PRED_MNOZ N 12.3|MNOZSTVO N 12.3",
      "PLU=5|EAN_KOD=12|NAZOV=Chlieb|C_TS=1|PER_DPH=-1.0|STATUS=10000|N_F2=101|N_LNK=0|PC_S_DPH=1.25|"
      "PRED_HODN=123.45|PRED_MNOZ=2.5|MNOZSTVO=-1.0",
      "PLU=17|EAN_KOD=12|NAZOV=Mlieko|C_TS=1|PER_DPH=-1.0|STATUS=10000|N_F2=101|N_LNK=0|PC_S_DPH=0.59|"
      "PRED_HODN=5.9|PRED_MNOZ=1.0|MNOZSTVO=7.0",
      "PLU=299|EAN_KOD=12|NAZOV=Voda|C_TS=1|PER_DPH=-1.0|STATUS=10000|N_F2=101|N_LNK=0|PC_S_DPH=0.3|"
      "PRED_HODN=0.6|PRED_MNOZ=2.0|MNOZSTVO=0.0",
  };
  EXPECT_EQ(table, expected);
}

// A reply shorter than the size its reader takes ends the job with 213
// before anything further is asked: no "OK." and no table.
struct ShortReplyCase {
  const char* name;
  const char* job;
  uint8_t command;
  sim::Bytes reply;
  std::vector<int> commands;  // what the register received
  // Table that must not exist after the run.
  const char* table;
};

void PrintTo(const ShortReplyCase& c, std::ostream* os) { *os << c.name; }

class ShortReply : public ReadJob, public ::testing::WithParamInterface<ShortReplyCase> {};

TEST_P(ShortReply, EndsWith213) {
  const ShortReplyCase& c = GetParam();
  sim.Change([&](auto& state, auto&) {
    state.readReplies[c.command] = {c.reply};
    state.readReplies[0x9F] = {};  // a sales read would end at once
  });
  RunResult r = Run({"01", c.job});
  EXPECT_TRUE(Has(r.out, Utf8(u8"*E213, Nesúhlasí počet položiek v bloku. ")));
  EXPECT_TRUE(Lacks(r.out, "OK."));
  // The message bytes are in the default code page.
  EXPECT_EQ(ErrorFile(), "E213\r\nNes\xA3hlas\xA1 po\x9F" "et polo\xA7iek v bloku");
  EXPECT_EQ(CommandCodes(), c.commands);
  EXPECT_FALSE(dir.Exists(c.table));
}

// Each reply is just under its reader's size. The sales count needs 2 bytes, as Le(3, 2) shows in
// IndexedSalesReadTheCountFirst.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortReply,
    ::testing::Values(
        ShortReplyCase{"IdentificationOf83Bytes", "P0", 0xFF, sim::Bytes(83, '5'), {0xFF}, "JOB_P.DBF"},
        ShortReplyCase{"DecimalsOf6Bytes", "P0", 0x81, sim::Bytes{2, 0, 3, 0x20, 0, 0}, {0xFF, 0x81},
                       "JOB_P.DBF"},
        ShortReplyCase{"SalesCountOf1Byte", "p0", 0x98, sim::Bytes{3}, {0xFF, 0x81, 0x85, 0x98}, "REP_P.DBF"},
        ShortReplyCase{"SalesCountOf0Bytes", "p0", 0x98, sim::Bytes{}, {0xFF, 0x81, 0x85, 0x98}, "REP_P.DBF"}),
    [](const ::testing::TestParamInfo<ShortReplyCase>& info) { return std::string(info.param.name); });

// Department report quantities: 32-bit numbers on the older models,
// doubles on the newer; the amounts after them are doubles on both.
TEST_F(ReadJob, ReportQuantitiesTakeTheModelsWidth) {
  // Older quantities 2500 and -1500 as 32-bit numbers, and newer ones as doubles, all give 2.5 and
  // -1.5. The doubles 12345.0 and -700.0 give 123.45 and -7.0 on both.
  struct {
    const char* what;
    bool older;
    sim::Bytes record;
    const char* line;
  } cases[] = {
      {"older", true,
       Cat({sim::Bytes{'P', 'e', 'c', 'i', 'v', 'o'}, sim::Bytes(12, 0), sim::Bytes{0x01, 0x02}, Le(1234, 4),
            Le(2500, 4), Real(12345.0), Le(static_cast<uint32_t>(-1500), 4), Real(-700.0), sim::Bytes(8, 0)}),
       "C_TS=1|N_TS=Pecivo|PER_DPH=20.0|STATUS=10003|PC_S_DPH=12.34|N_QTY_D=2.5|N_AMT_D=123.45|"
       "N_QTY_M=-1.5|N_AMT_M=-7.0"},
      {"newer", false,
       Cat({sim::Bytes{'P', 'e', 'c', 'i', 'v', 'o'}, sim::Bytes(12, 0), sim::Bytes{0x01, 0x00}, Le(1234, 4),
            Real(2500.0), Real(12345.0), Real(-1500.0), Real(-700.0)}),
       "C_TS=1|N_TS=Pecivo|PER_DPH=20.0|STATUS=1000|PC_S_DPH=12.34|N_QTY_D=2.5|N_AMT_D=123.45|"
       "N_QTY_M=-1.5|N_AMT_M=-7.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim.Change([&](sim::RegisterState& state, sim::Faults&) {
      // Resets the identity each pass, so the older settings do not carry into the newer case.
      state.identity = sim::Identity{};
      if (c.older) {
        state.identity.name = "roze2500";
        state.identity.newer = false;
        state.identity.plus = 9000;
        state.identity.model = 0;
        state.identity.journal = false;
      }
      sim::ServeRecords(state, 0x04, {{1, c.record}}, 56, false);
    });
    // Removes the previous pass's table so the dump reads this pass's output.
    std::filesystem::remove(dir.File("REP_D.DBF"));
    RunResult r = Run({"01", "d0", "1", "1"});
    EXPECT_TRUE(Has(r.out, "OK.")) << r.err;
    SKIP_WITHOUT_DBF_READER();
    std::vector<std::string> table = DumpTable(dir.File("REP_D.DBF"));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1], c.line);
  }
}

// Names in both register character sets and in both PC code pages.
struct CharSetCase {
  const char* name;
  bool setB;           // an older 2500T, whose register uses the second set
  const char* codePage;
  const char* encoding;
};

void PrintTo(const CharSetCase& c, std::ostream* os) { *os << c.name; }

class ReadNames : public ReadJob, public ::testing::WithParamInterface<CharSetCase> {};

TEST_P(ReadNames, ComeOutInThePcCodePage) {
  const CharSetCase& c = GetParam();
  // The name's bytes differ between the two register sets, but both must come out as "Čaj Káva".
  sim::NewerPlu plu{"1", c.setB ? "\x8A" "aj K\x87va" : "\x80" "aj K\x7Bva", 0, 0, 100};
  sim::Bytes record = sim::NewerPluRecord(plu);
  if (c.setB) {
    sim.Change([&](auto& state, auto&) {
      state.identity.name = "roze2500";
      state.identity.letters = "T";
      state.identity.newer = false;
      state.identity.plus = 9000;
      state.identity.model = 0;
      state.identity.journal = false;
    });
    // No link number: EAN, name, 5 flag bytes, price.
    record = sim::Bytes(38, 0);
    sim::Bytes front = sim::NewerPluRecord(plu);
    // Keeps the first 25 bytes of the newer record and leaves the rest of the 38 bytes zero.
    std::copy(front.begin(), front.begin() + 25, record.begin());
  }
  sim.Change([&](auto& state, auto&) { sim::ServeRecords(state, 0x1D, {{1, record}}, 38, true); });
  WriteIni("01=15", std::string("CODEPAGE=") + c.codePage + "\n");
  RunResult r = Run({"01", "P0", "1", "1"});
  EXPECT_TRUE(Has(r.out, "OK."));
  SKIP_WITHOUT_DBF_READER();
  // The dump decodes the table with the code page the case expects.
  std::vector<std::string> table = DumpTable(dir.File("JOB_P.DBF"), c.encoding);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_TRUE(Has(table[1], Utf8(u8"|NAZOV=Čaj Káva|")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadNames,
                         ::testing::Values(CharSetCase{"SetA852", false, "852", "cp852"},
                                           CharSetCase{"SetB852", true, "852", "cp852"},
                                           CharSetCase{"SetA1250", false, "1250", "cp1250"},
                                           CharSetCase{"SetB1250", true, "-1250", "cp1250"}),
                         [](const ::testing::TestParamInfo<CharSetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
