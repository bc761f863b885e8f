// The program from its command line to its report, against the simulator.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <filesystem>
#include <vector>

#include "tests/dovremik/e2e/e2e_fixture.h"
#include "tests/support/clock.h"
#include "tests/support/files.h"

namespace e2e {
namespace {

using DriverRun = DovremikRun;

TEST_F(DriverRun, UsageWithoutJobListsJobsAndBuiltInSettings) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"01"}}) {
    RunResult r = Run(args);
    EXPECT_FALSE(r.killed);
    // The expected strings include the tabs, padding and newlines, so the column layout of each
    // usage row is checked as well as its words.
    EXPECT_TRUE(Has(r.out, ".Parametre:  ##[##]  X[m]  [od]  [do]  [dbf]\n"));
    EXPECT_TRUE(Has(r.out, Utf8(u8".\t[/par=value]\t* použi inú hodnotu .INI parametra\n")));
    EXPECT_TRUE(Has(r.out, Utf8(u8".-Job--Údaje:----------------------------Mód(y)\n")));
    EXPECT_TRUE(Has(r.out, ". P:  tovarov                         \t0/1\n"));
    EXPECT_TRUE(Has(r.out, Utf8(u8". f:  dennej správy                   \t0/2\n")));
    EXPECT_TRUE(Has(r.out, ".  CODEPAGE  \t= 852\n"));
    EXPECT_TRUE(Has(r.out, ".  ERRFILE   \t= DOVREMIK.ERR"));
    EXPECT_TRUE(Lacks(r.out, "OK."));
    // ERRFILE names DOVREMIK.ERR, yet a run that only shows usage must not create it.
    EXPECT_FALSE(dir.Exists("DOVREMIK.ERR"));
    EXPECT_TRUE(sim.Log().empty());
  }
}

TEST_F(DriverRun, UsageListsEachLetterOnce) {
  RunResult r = Run({});
  size_t count = 0;
  // Each search restarts one character past the previous hit, so every occurrence is counted once.
  // Hits at 100 and 200, for example, would give 2 and fail the check, which demands that the row
  // for L appears exactly once.
  for (size_t at = r.out.find(". L:  "); at != std::string::npos; at = r.out.find(". L:  ", at + 1)) ++count;
  EXPECT_EQ(count, 1u);
}

// Setup failures end before anything reaches the register.
struct SetupCase {
  // Becomes the test's name suffix and the text printed for the case, so each name must be unique
  // and usable as an identifier.
  const char* name;
  const char* ini;  // null: no settings file
  std::vector<std::string> args;
  // Expected error number. It is printed with %03d after "*E", so 231 gives "*E231, ".
  int code;
  // The message expected after the code on the terminal and in the error file.
  const char8_t* text;
};

// Lets the framework print only the case name in failure output instead of the struct's bytes.
void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }

class SetupFailure : public DovremikRun, public ::testing::WithParamInterface<SetupCase> {};

// Checks the terminal line "*Ennn, text. ", the first six bytes of the error file and the absence
// of "OK.". It also checks that no packet reached the simulator, because each of these failures
// happens before the port is used.
TEST_P(SetupFailure, IsReportedWithItsCode) {
  const SetupCase& c = GetParam();
  // A null ini leaves no dovremik.ini in the directory, which is what the NoSettingsFile case
  // needs.
  if (c.ini) dir.Write("dovremik.ini", c.ini);
  RunOptions options;
  // Names a path that does not exist for COM9 in the run's environment; the PortDoesNotOpen case
  // checks the resulting ENOENT text on standard error.
  options.env["COM9"] = "/nonexistent/tty";
  RunResult r = Run(c.args, options);
  // Sixteen bytes hold "*E", a three-digit or negative code, ", " and the terminator; "*E231, "
  // uses 7 of them.
  char head[16];
  std::snprintf(head, sizeof head, "*E%03d, ", c.code);
  EXPECT_TRUE(Has(r.out, head + Utf8(c.text) + ". ")) << r.out;
  // head + 1 skips the '*' and four bytes give "E231", so the error file must start with the code
  // and a CRLF.
  EXPECT_EQ(ErrorFile().substr(0, 6), std::string(head + 1, 4) + "\r\n");
  EXPECT_TRUE(Lacks(r.out, "OK."));
  EXPECT_TRUE(sim.Log().empty());
  // A port that does not open also tells on standard error which device and why.
  if (std::string(c.name) == "PortDoesNotOpen") {
    EXPECT_TRUE(Has(r.err, "/nonexistent/tty: No such file or directory")) << r.err;
  }
}

// The cases cover a missing file, a missing register line, two port failures and two speed-code
// failures. They also cover an unknown override, a bad code page, and CREATE combined with a write
// job, which is refused with 211.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupFailure,
    ::testing::Values(
        SetupCase{"NoSettingsFile", nullptr, {"01", "P0"}, 231, u8"Nenašiel sa DOVREMIK.INI"},
        SetupCase{"NoRegisterLine", "02=15\n", {"01", "P0"}, 232, u8"INI: Nedefinovaná pokladnica"},
        SetupCase{"PortDoesNotOpen", "01=95\n", {"01", "P0"}, 233, u8"INI: nedostupný COM port"},
        SetupCase{"PortZero", "01=05\n", {"01", "P0"}, 233, u8"INI: nedostupný COM port"},
        SetupCase{"OneDigitLine", "01=1\n", {"01", "P0"}, 234, u8"INI: nespávny kód prenosovej rýchlosti"},
        SetupCase{"UnknownSpeed", "01=1,57600\n", {"01", "P0"}, 234,
                  u8"INI: nespávny kód prenosovej rýchlosti"},
        SetupCase{"UnknownSetting", "01=15\n", {"01", "P0", "/NOSUCH=1"}, 235, u8"INI: chybná hodnota"},
        SetupCase{"BadCodePage", "01=15\nCODEPAGE=437\n", {"01", "P0"}, 235, u8"INI: chybná hodnota"},
        SetupCase{"CreateForWrite", "01=15\nCREATE=1\n", {"01", "P1"}, 211, u8"Nesprávny typ prenosu"}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

// Compares the error file byte for byte after three runs. The first uses the built-in code page,
// the second CODEPAGE=-1250 and the third CODEPAGE=852; the accented letter changes bytes with the
// setting.
TEST_F(DriverRun, ErrorFileIsInCodePage852UnlessTheSettingSays1250) {
  // No settings file: the built-in CODEPAGE 852.
  Run({"01", "P0"});
  // The file holds the code, a CRLF and the message, with no ". " and no trailing line end.
  EXPECT_EQ(ErrorFile(), "E231\r\nNena\xE7iel sa DOVREMIK.INI");

  // The only register line is 02, so register 01 is undefined and both later runs fail with 232
  // after the CODEPAGE line is read.
  WriteIni("02=15", "CODEPAGE=-1250\n");
  Run({"01", "P0"});
  EXPECT_EQ(ErrorFile(), "E232\r\nINI: Nedefinovan\xE1 pokladnica");

  WriteIni("02=15", "CODEPAGE=852\n");
  Run({"01", "P0"});
  EXPECT_EQ(ErrorFile(), "E232\r\nINI: Nedefinovan\xA0 pokladnica");
}

// An error file that is a FIFO is no file to write: the report stays on the
// terminal, and the job ends instead of waiting for the FIFO's reader (the
// limit turns such a wait into a failure).
TEST_F(DriverRun, ErrorFileThatIsAFifoLeavesTheReportOnTheTerminal) {
  // ERRFILE sends the report to JOB.ERR, and that name is then taken by a FIFO before the run.
  WriteIni("01=15", "ERRFILE=JOB.ERR\n");
  ASSERT_TRUE(testsupport::MakeFifo(dir.File("JOB.ERR")));
  RunOptions options;
  options.limitMs = testsupport::kNoHangLimitMs;
  // W0 is refused with 205 (see UnknownLetter), so the job has a report to place.
  RunResult r = Run({"01", "W0"}, options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Has(r.out, Utf8(u8"*E205, Nepodporovaný model alebo Job-úloha (pre daný model). "))) << r.out;
  // The FIFO must still be a FIFO, and no fallback DOVREMIK.ERR may appear.
  EXPECT_TRUE(std::filesystem::is_fifo(dir.File("JOB.ERR")));
  EXPECT_FALSE(dir.Exists("DOVREMIK.ERR"));
}

// A one-digit register line still reaches the port-opening message with rate 0, and only then
// fails with 234.
TEST_F(DriverRun, OneDigitRegisterLineShowsRateZeroBeforeRefusing) {
  WriteIni("01=1");
  RunResult r = Run({"01", "P0"});
  EXPECT_TRUE(Has(r.out, Utf8(u8".Otváram COM1, 0Bd...")));
}

// Failures after the identification.
struct JobCase {
  const char* name;
  std::string more;  // further settings lines
  std::vector<std::string> args;
  // May be negative: -60 prints as "*E-60, " and E-60 in the error file.
  int code;
  const char8_t* text;
  std::vector<int> commands;  // what the register received
};

void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

class JobFailure : public DovremikRun, public ::testing::WithParamInterface<JobCase> {};

// Each case first identifies a model 75 register. It then compares the full list of command codes,
// showing how far the job got before refusing.
TEST_P(JobFailure, EndsAfterIdentification) {
  const JobCase& c = GetParam();
  WriteIni("01=15", c.more);
  RunResult r = Run(c.args);
  EXPECT_TRUE(Has(r.out, Utf8(u8".Pripájam pokladnicu #01: roze2000T-F, 2400PLU, [model 75]")));
  char head[16];
  std::snprintf(head, sizeof head, "*E%03d, ", c.code);
  EXPECT_TRUE(Has(r.out, head + Utf8(c.text) + ". ")) << r.out;
  EXPECT_EQ(CommandCodes(), c.commands);
  EXPECT_TRUE(Lacks(r.out, "OK."));
}

// Messages shared by several cases below.
const char8_t* const NotSupported = u8"Nepodporovaný model alebo Job-úloha (pre daný model)";
const char8_t* const OutOfRange = u8"Hodnota je mimo rozsah";
const char8_t* const BadValue = u8"INI: chybná hodnota";

// Letter, mode and DECIMALS errors stop after identification (0xFF) alone. A tax rate of 100 stops
// after 0x81. The range checks and the missing text file stop only after 0x85.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobFailure,
    ::testing::Values(
        JobCase{"UnknownLetter", "", {"01", "W0"}, 205, NotSupported, {0xFF}},
        JobCase{"ModeBeyondTwo", "", {"01", "P3"}, 211, u8"Nesprávny typ prenosu", {0xFF}},
        JobCase{"ReadOfWriteOnlyJob", "", {"01", "Z0"}, 211, u8"Nesprávny typ prenosu", {0xFF}},
        JobCase{"BackwardRange", "", {"01", "P0", "5", "3"}, 212, OutOfRange, {0xFF, 0x81, 0x85}},
        JobCase{"NegativeFirstRecord", "", {"01", "P0", "-2", "3"}, 212, OutOfRange, {0xFF, 0x81, 0x85}},
        JobCase{"DecimalsBeyondThree", "DECIMALS=5\n", {"01", "P0"}, 235, BadValue, {0xFF}},
        JobCase{"TaxRateOfHundred", "TAXTABLE=20,100\n", {"01", "P0"}, 235, BadValue, {0xFF, 0x81}},
        JobCase{"TextFileWriteWithoutFile", "TEXTFILE=1\n", {"01", "P1"}, -60, u8"Otvaranie suboru: JOB_P.TXT",
                {0xFF, 0x81, 0x85}}),
    [](const ::testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

// Model 0x60 is 96, the number the identification line prints. With it even C0 is refused with 205
// after identification only.
TEST_F(DriverRun, ModelOnlyTheSpareRowHoldsCanDoNoJob) {
  // Change gives the lambda the register state and its faults; only the state is altered here.
  sim.Change([&](auto& state, auto&) { state.identity.model = 0x60; });
  WriteIni();
  RunResult r = Run({"01", "C0"});
  EXPECT_TRUE(Has(r.out, ", [model 96]"));
  EXPECT_TRUE(Has(r.out, "*E205, " + Utf8(NotSupported)));
  EXPECT_EQ(CommandCodes(), std::vector<int>{0xFF});
}

// Run calls Start again after this Stop, so the identification line proves the simulator answers
// after a restart.
TEST_F(DriverRun, SimulatorServesAgainAfterARestart) {
  sim.Start();
  sim.Stop();
  WriteIni();
  RunResult r = Run({"01", "W0"});
  EXPECT_TRUE(Has(r.out, ", 2400PLU, [model 75]"));
}

// A silent register gets only pings (packet type 0) and the job ends with 201. The error file is
// checked byte for byte in the default code page.
TEST_F(DriverRun, SilentRegisterIsReportedAfterThePings) {
  sim.Change([&](auto&, auto& faults) { faults.silent = true; });
  WriteIni();
  RunResult r = Run({"01", "P0"});
  EXPECT_TRUE(Has(r.out, Utf8(u8"*E201, Pokladnica neodpovedá (nie je pripojená). ")));
  std::vector<sim::LoggedPacket> log = sim.Log();
  ASSERT_FALSE(log.empty());
  for (const sim::LoggedPacket& p : log) EXPECT_EQ(p.type, 0) << "only pings";
  EXPECT_EQ(ErrorFile(), "E201\r\nPokladnica neodpoved\xA0 (nie je pripojen\xA0)");
}

TEST_F(DriverRun, EndButtonAbortsTheJob) {
  sim.Change([&](auto&, auto& faults) { faults.silent = true; });
  WriteIni();
  RunOptions options;
  // The Enter arrives while the job is still pinging the silent register. The program must end by
  // itself with 216, not be killed by the runner.
  options.presses = {{1200, "\n"}};  // Enter
  RunResult r = Run({"01", "P0"}, options);
  EXPECT_FALSE(r.killed);
  EXPECT_TRUE(Has(r.out, Utf8(u8"*E216, Prerušenie komunikácie obsluhou. ")));
}

// nohup, or a script's background job, starts the program with the signal
// ignored: it is then no press of the end button.  One that was not ignored
// still is.
TEST_F(DriverRun, SignalIgnoredAtTheStartLeavesTheJobRunning) {
  // Each case gives the signals ignored at start, the signal then sent and whether the job must
  // end with 216.
  const struct {
    std::vector<int> ignored;
    int sent;
    bool aborts;
  } cases[] = {
      {{SIGHUP}, SIGHUP, false},
      {{SIGINT, SIGHUP}, SIGINT, false},
      {{SIGHUP}, SIGTERM, true},
      {{}, SIGHUP, true},
  };
  WriteIni();
  // This loop starts the program without Run, so the simulator is started here instead.
  sim.Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "signal " << c.sent << ", " << c.ignored.size() << " ignored");
    // Empties the error file before each case, so a case that must leave it empty is not fooled by
    // an earlier case's report.
    dir.Write("DOVREMIK.ERR", "");
    // The first two pings go unanswered, so the job waits a second after
    // each, and the third is answered.
    sim.Change([](auto&, auto& faults) { faults.silentPings = 2; });
    // Counts the pings logged so far, so the wait below notices the first ping of this run.
    const size_t pingsBefore = sim.LogOfType(0).size();
    RunOptions options;
    options.ignoredSignals = c.ignored;
    // Builds the same headless options Run uses, but the process is started by hand so a signal
    // can be sent while it runs.
    testsupport::HeadlessOnPort(options, DOVREMIK_EXE, {"01", "I0"}, dir.Path(), 1, sim.SlavePath());
    testsupport::Process program(options);
    ASSERT_TRUE(program.Started());
    // Waits up to 20000 for a new ping, so the signal lands while the job is in its ping phase.
    testsupport::WaitUntil([&] { return sim.LogOfType(0).size() != pingsBefore; }, 20000);
    ASSERT_GT(sim.LogOfType(0).size(), pingsBefore) << "the job sent no ping";
    program.Signal(c.sent);
    ASSERT_TRUE(program.Wait(30000));
    // The exit code is 0 whether the job aborted or finished.
    EXPECT_EQ(program.ExitCode(), 0);
    const std::string out = program.Output();
    if (c.aborts) {
      EXPECT_TRUE(Has(out, Utf8(u8"*E216, Prerušenie komunikácie obsluhou. ")));
      EXPECT_TRUE(Lacks(out, "OK."));
      // The literal is split so each hex escape ends before the next letter; otherwise a letter
      // that is also a hex digit would become part of the escape.
      EXPECT_EQ(ErrorFile(), "E216\r\nPreru\xE7" "enie komunik\xA0" "cie obsluhou");
    } else {
      EXPECT_TRUE(Has(out, "OK."));
      EXPECT_EQ(ErrorFile(), "");
    }
  }
}

// CREATE=1 with C0 makes JOB_C.DBF and reports OK while sending nothing after identification.
TEST_F(DriverRun, CreateOnlyMakesTheEmptyTableWithoutPreparation) {
  WriteIni("01=15", "CREATE=1\n");
  RunResult r = Run({"01", "C0"});
  EXPECT_TRUE(Has(r.out, ".Vytvorenie " + Utf8(u8"pokladníkov") + " [01] ..."));
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(CommandCodes(), std::vector<int>{0xFF});
  EXPECT_TRUE(dir.Exists("JOB_C.DBF"));
}

// Even the W0 job, refused after identification, writes a [Setup] section with "0=75" into
// dovremik.ini; 75 is the model the identification reported.
TEST_F(DriverRun, ModelCodeIsRememberedInTheSettingsFile) {
  WriteIni();
  Run({"01", "W0"});
  EXPECT_TRUE(Has(dir.Read("dovremik.ini"), "[Setup]"));
  EXPECT_TRUE(Has(dir.Read("dovremik.ini"), "0=75"));
}

}  // namespace
}  // namespace e2e
