/*
 * Runs the built program end to end against a simulated register through the QuarnelRun fixture.
 * WriteIni writes QUARNEL.ERR's settings file with a register line and optional keys. Run starts
 * the program with its arguments and returns the terminal text and exit code. ErrorFile reads the
 * error file, and sim.Change scripts the register's state and faults before a run. RequestsFor and
 * Written show what the register received. Each test sets up files and faults first, runs, and
 * then checks terminal text, error file and wire traffic together.
 */
#include <signal.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/quarnel/e2e/quarnel_fixture.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/files.h"

namespace quarnel_e2e {
namespace {

// Compared as a substring, since the banner line goes on after it.
const std::string Banner = "Quarnel V3.12wX #";

TEST_F(QuarnelRun, FewArgumentsShowTheUsage) {
  // Both no arguments and a lone register number fall to the usage. Nothing is opened ("Otv" is
  // absent), no error file appears and nothing reaches the register.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"01"}}) {
    const RunResult run = Run(args);
    EXPECT_TRUE(Has(run.out, Banner));
    EXPECT_TRUE(Has(run.out, ".Parametre riadku:  ##[##]  X[m]  [/PAR=hodnota]  [od]  [do]  [dbf]\n"));
    EXPECT_TRUE(Has(run.out, Utf8(u8".\t? -\tvýpis parametrov inicializačného súboru\n")));
    EXPECT_TRUE(Has(run.out, Utf8(u8".\t\t'2' nulovanie údajov (uzávierka a..l)\n")));
    EXPECT_TRUE(Has(run.out, Utf8(u8".\tPAR -\tredefinícia parametra .INI súboru.\n")));
    EXPECT_TRUE(Lacks(run.out, "Otv"));
  }
  EXPECT_FALSE(dir.Exists("QUARNEL.ERR"));
  EXPECT_TRUE(sim.Received().empty());
}

TEST_F(QuarnelRun, QuestionMarkListsTheBuiltInSettings) {
  // The file sets other values, yet the listing still shows 895 and QUARNEL.ERR, so the listing
  // reads the built-in defaults only.
  WriteIni("01=10", "CODEPAGE=852\nERRFILE=OTHER.ERR\n");
  for (const char* ask : {"?", "/?"}) {
    const RunResult run = Run({ask});
    EXPECT_TRUE(Has(run.out, Banner));
    EXPECT_TRUE(Has(run.out, ".QUARNEL.INI:\t-Parameter-- -Hodnota---\n"));
    EXPECT_TRUE(Has(run.out, ".\t\t CODEPAGE  \t= 895\n"));
    EXPECT_TRUE(Has(run.out, ".\t\t SKIPJOBS  \t= \n"));
    EXPECT_TRUE(Has(run.out, ".\t\t ERREXIT   \t= 1\n"));
    EXPECT_TRUE(Has(run.out, ".\t\t ERRFILE   \t= QUARNEL.ERR"));
    EXPECT_TRUE(Lacks(run.out, "Parametre riadku"));
  }
}

TEST_F(QuarnelRun, MissingSettingsFileIs200InTheErrorFile) {
  // With no settings file the error file is still written, in the default page 895, which gives
  // the same bytes as 852. No banner is shown.
  const RunResult run = Run({"01", "a2"});
  EXPECT_TRUE(Has(run.out, Utf8(u8"*E200: INI súbor sa nenašiel")));
  EXPECT_TRUE(Lacks(run.out, Banner));
  // Code page 852: ú 0xA3, š 0xE7.
  EXPECT_EQ(ErrorFile(), "E200\r\nINI s\xA3" "bor sa nena\xE7iel");
  EXPECT_TRUE(sim.Received().empty());
}

TEST_F(QuarnelRun, SettingsFailuresAre201And204) {
  WriteIni("02=10");
  // Register 01 is asked for but only 02 is defined, so the result is 201. The second run defines
  // 02 but passes an unknown key, which gives 204, and the error file now holds that later report.
  RunResult run = Run({"01", "a2"});
  EXPECT_TRUE(Has(run.out, "*E201: INI: pokladnica nie jedefinovan"));
  run = Run({"02", "a2", "/NOSUCHKEY=1"});
  EXPECT_TRUE(Has(run.out, Utf8(u8"*E204: INI: chybná hodnota parametra")));
  EXPECT_EQ(ErrorFile(), "E204\r\nINI: chybn\xA0 hodnota parametra");
  EXPECT_TRUE(sim.Received().empty());
}

// An error file that is a FIFO is no file to write: the report stays on the
// terminal, and the job ends instead of waiting for the FIFO's reader (the
// limit turns such a wait into a failure).
TEST_F(QuarnelRun, ErrorFileThatIsAFifoLeavesTheReportOnTheTerminal) {
  WriteIni("02=10");
  ASSERT_TRUE(testsupport::MakeFifo(dir.File("QUARNEL.ERR")));
  RunOptions options = Options({"01", "a2"});
  // A FIFO without a reader would block the open, so the run is limited. A hang then fails the
  // test instead of stalling it, and the FIFO must still exist afterwards, not replaced by a
  // regular file.
  options.limitMs = testsupport::kNoHangLimitMs;
  const RunResult run = Run(options);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(Has(run.out, "*E201: INI: pokladnica nie jedefinovan")) << run.out;
  EXPECT_TRUE(std::filesystem::is_fifo(dir.File("QUARNEL.ERR")));
}

struct LineCase {
  const char* line;
  const char8_t* opening;
  const char8_t* report;  // null: the job succeeds
};

TEST_F(QuarnelRun, RegisterLineGivesPortAndRate) {
  // The opening line shows the port and rate as parsed even when the line is then rejected. Ports
  // 0, 100 and 300 end with 202, while a rate of 57600, or one parsed as 0, ends with 203.
  const LineCase cases[] = {
      {"01=3,19200", u8".Otváram COM3, 19200Bd...", nullptr},
      {"01=3,7", u8".Otváram COM3, 19200Bd...", nullptr},
      {"01=36", u8".Otváram COM3, 150Bd...", nullptr},
      {"01=3,57600", u8".Otváram COM3, 57600Bd...", u8"*E203: INI: chybný kód prenosovej rýchlosti"},
      {"01=0,1", u8".Otváram COM0, 4800Bd...", u8"*E202: INI: chybné číslo sériového portu"},
      {"01=100,1", u8".Otváram COM100, 4800Bd...", u8"*E202: INI: chybné číslo sériového portu"},
      {"01=300,1", u8".Otváram COM300, 4800Bd...", u8"*E202: INI: chybné číslo sériového portu"},
      {"01=5", u8".Otváram COM5, 0Bd...", u8"*E203: INI: chybný kód prenosovej rýchlosti"},
  };
  for (const LineCase& c : cases) {
    WriteIni(c.line);
    // Each case rewrites the settings file, so no register line carries over.
    const RunResult run = Run({"01", "a2"}, 3);
    EXPECT_TRUE(Has(run.out, Utf8(c.opening))) << c.line;
    if (c.report)
      EXPECT_TRUE(Has(run.out, Utf8(c.report))) << c.line;
    else
      EXPECT_TRUE(Has(run.out, "OK.")) << c.line;
  }
}

TEST_F(QuarnelRun, CodePageIsCheckedWithoutItsSign) {
  WriteIni("01=10", "CODEPAGE=-852\n");
  // Only the magnitude of a negative CODEPAGE is checked, so -852 is accepted.
  RunResult run = Run({"01", "a2"});
  EXPECT_TRUE(Has(run.out, "OK."));
  // An argument sets what the file leaves unset.
  WriteIni();
  run = Run({"01", "a2", "/CODEPAGE=777"});
  EXPECT_TRUE(Has(run.out, Utf8(u8"*E204: INI: chybná hodnota parametra")));
}

TEST_F(QuarnelRun, ZeroJobIdentifiesAndSendsItsRequest) {
  WriteIni();
  // "0102" names master 01 and slave 02, which the transfer line shows as P01->02.
  const RunResult run = Run({"0102", "a2"});
  EXPECT_TRUE(Has(run.out, Banner));
  EXPECT_TRUE(Has(run.out, Utf8(u8".Otváram COM1, 9600Bd...\n")));
  EXPECT_TRUE(Has(run.out, Utf8(u8".Pripájam pokladnicu #02: ...  TR6000 v2.0\n")));
  EXPECT_TRUE(Has(run.out, Utf8(u8".P01->02:  Nulovanie úlohy [a] ... OK.")));
  const std::vector<sim::QuarnelRequest> requests = RequestsFor('a');
  ASSERT_EQ(requests.size(), 1u);
  // The request text is "S", the two register numbers, the job letter and mode, then 26 zeros for
  // the unset start and end (13 digits each), then the flag, then a fixed tail.
  EXPECT_EQ(requests[0].text, std::string("S0102a2") + std::string(26, '0') + "1" + "583017");
  EXPECT_FALSE(dir.Exists("QUARNEL.ERR"));
}

TEST_F(QuarnelRun, DisplayModeZeroDropsOnlyTheBanner) {
  // DISPMODE=0 hides the banner but not the progress lines, and SKIPZERO=0 reaches the request's
  // skip-zero place.
  WriteIni("01=10", "DISPMODE=0\nSKIPZERO=0\n");
  const RunResult run = Run({"01", "a2"});
  EXPECT_TRUE(Lacks(run.out, Banner));
  EXPECT_TRUE(Has(run.out, Utf8(u8".Otváram COM1, 9600Bd...")));
  EXPECT_TRUE(Has(run.out, "OK."));
  ASSERT_EQ(RequestsFor('a').size(), 1u);
  EXPECT_EQ(RequestsFor('a')[0].SkipZero(), '0');
}

struct FrameCase {
  int number;
  const char8_t* report;  // null: success
  const char* file;
};

TEST_F(QuarnelRun, ErrorFrameGivesTheRegistersNumber) {
  // Page 1250 makes the file's š a different byte from the 852 reports elsewhere.
  WriteIni("01=10", "CODEPAGE=1250\n");
  const FrameCase cases[] = {
      {10, u8"*E010: PLU sa nenašlo\n", "E010\r\nPLU sa nena\x9Alo"},
      {20, u8"*E020: \n", "E020\r\n"},
      {0, nullptr, nullptr},
  };
  for (const FrameCase& c : cases) {
    // The old error file is removed so one case's file cannot satisfy the next.
    std::remove(dir.File("QUARNEL.ERR").c_str());
    sim.Change([&](sim::QuarnelState& state, sim::QuarnelFaults&) { state.requestErrors['a'] = c.number; });
    const RunResult run = Run({"01", "a2"});
    if (c.report) {
      EXPECT_TRUE(Has(run.out, Utf8(c.report))) << c.number;
      EXPECT_TRUE(Lacks(run.out, "OK.")) << c.number;
      EXPECT_EQ(ErrorFile(), c.file);
    } else {
      EXPECT_TRUE(Has(run.out, "OK."));
      EXPECT_FALSE(dir.Exists("QUARNEL.ERR"));
    }
  }
}

TEST_F(QuarnelRun, SilentRegisterIs128) {
  WriteIni();
  sim.Change([](sim::QuarnelState&, sim::QuarnelFaults& faults) { faults.silent = true; });
  const RunResult run = Run({"01", "a2"});
  EXPECT_TRUE(Has(run.out, Utf8(u8"*E128: Pokladnica neodovedá")));
  // Code 128 also reaches the error file, written in page 852.
  EXPECT_EQ(ErrorFile(), "E128\r\nPokladnica neodoved\xA0");
}

TEST_F(QuarnelRun, BusyRegisterIs132) {
  WriteIni();
  // A busy value of -1 yields 132.
  sim.Change([](sim::QuarnelState&, sim::QuarnelFaults& faults) { faults.busy = -1; });
  const RunResult run = Run({"01", "a2"});
  EXPECT_TRUE(Has(run.out, Utf8(u8"*E132: Pokladnica sa práve používa (je rozblokovaný bloček)")));
}

TEST_F(QuarnelRun, EscAndInterruptAbortTheJobWith134) {
  WriteIni();
  // The register stays silent, so the job is still waiting when the key or signal arrives at 500
  // into the run. Both must end as 134 with exit code 0.
  sim.Change([](sim::QuarnelState&, sim::QuarnelFaults& faults) { faults.silent = true; });
  RunOptions byKey = Options({"01", "a2"});
  byKey.presses = {{500, "\x1b"}};
  RunOptions bySignal = Options({"01", "a2"});
  bySignal.signals = {{500, SIGINT}};
  for (const RunOptions& options : {byKey, bySignal}) {
    const RunResult run = Run(options);
    EXPECT_TRUE(Has(run.out, Utf8(u8"*E134: Prerušenie komunikácie obsluhou")));
    EXPECT_EQ(run.exitCode, 0);
  }
}

// The end button while the first ENQ waits: the transfer is ended with an
// EOT, and the close right after it must not throw that byte away.
TEST_F(QuarnelRun, AbortDuringTheFirstEnquiryEndsTheTransferOnTheWire) {
  WriteIni();
  sim.Change([](sim::QuarnelState&, sim::QuarnelFaults& faults) { faults.silent = true; });
  sim.Start();
  // Repeated eight times because the press races the ENQ wait. `before` limits each run's checks
  // to its own bytes on the wire.
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    const size_t before = sim.Received().size();
    testsupport::Process program(Options({"01", "S"}));
    ASSERT_TRUE(program.Started());
    // The first ENQ waits 2.5 s for its answer: press while it waits.
    for (int waited = 0; waited < 5000 && ProgramBytesFrom(before).empty(); waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Exactly one byte, ENQ (0x05), must be out before the signal, so the press falls inside the
    // first wait.
    ASSERT_EQ(ProgramBytesFrom(before), sim::Bytes{0x05});
    program.Signal(SIGINT);
    ASSERT_TRUE(program.Wait(10000));
    EXPECT_TRUE(Has(program.Output(), Utf8(u8"*E134: Prerušenie komunikácie obsluhou")));
    EXPECT_EQ(ErrorFile(), "E134\r\nPreru\xE7" "enie komunik\xA0" "cie obsluhou");
    for (int waited = 0; waited < 2000 && ProgramBytesFrom(before).size() < 2; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // ENQ followed by EOT (0x04): the EOT must reach the wire before the port closes.
    EXPECT_EQ(ProgramBytesFrom(before), (sim::Bytes{0x05, 0x04}));
  }
}

TEST_F(QuarnelRun, FailureWithErrExitZeroKeepsTheWindowOpen) {
  WriteIni("02=10", "ERREXIT=0\n");
  RunOptions options = Options({"01", "a2"});
  options.inputOpen = true;
  sim.Start();
  testsupport::Process program(options);
  ASSERT_TRUE(program.Started());
  // The failure comes at once and its end state takes about a second; the
  // window is still there well after it.
  EXPECT_FALSE(program.Wait(3000));
  program.Send("\n");
  EXPECT_TRUE(program.Wait(5000));
  EXPECT_TRUE(Has(program.Output(), "*E201: INI: pokladnica nie jedefinovan"));
  EXPECT_EQ(program.ExitCode(), 0);
}

TEST_F(QuarnelRun, SuccessClosesEvenWithErrExitZero) {
  WriteIni("01=10", "ERREXIT=0\n");
  RunOptions options = Options({"01", "a2"});
  // Input stays open, so Run returns only if a success closes the window on its own.
  options.inputOpen = true;
  const RunResult run = Run(options);
  EXPECT_TRUE(Has(run.out, "OK."));
}

TEST_F(QuarnelRun, ZeroingOfSalesSendsItsRequestAlone) {
  WriteIni();
  // Job D with mode 2 sends its own request only: no U request, and no records written for U or D.
  const RunResult run = Run({"01", "D2"});
  EXPECT_TRUE(Has(run.out, "OK."));
  ASSERT_EQ(RequestsFor('D').size(), 1u);
  EXPECT_EQ(RequestsFor('D')[0].Mode(), '2');
  EXPECT_TRUE(RequestsFor('U').empty());
  EXPECT_TRUE(Written('U').empty());
  EXPECT_TRUE(Written('D').empty());
}

TEST_F(QuarnelRun, OtherModeSendsTheRequestAloneFromItsTable) {
  WriteIni();
  // JOB_P.DBF holds one record of four 24-digit chain counters, yet mode 5 sends just the request
  // and writes nothing from the table.
  testsupport::WriteDbf(dir.File("JOB_P.DBF"),
                        {{"N_X1CHAIN", 'N', 24, 0}, {"N_X2CHAIN", 'N', 24, 0}, {"N_Z1CHAIN", 'N', 24, 0},
                         {"N_Z2CHAIN", 'N', 24, 0}},
                        {{"1", "2", "3", "4"}});
  const RunResult run = Run({"01", "P5"});
  EXPECT_TRUE(Has(run.out, Utf8(u8".P01->01:  ??? úlohy [P] ... OK.")));
  ASSERT_EQ(RequestsFor('P').size(), 1u);
  EXPECT_EQ(RequestsFor('P')[0].text, std::string("S0101P5") + std::string(26, '0') + "1" + "583017");
  EXPECT_TRUE(Written('P').empty());
}

}  // namespace
}  // namespace quarnel_e2e
