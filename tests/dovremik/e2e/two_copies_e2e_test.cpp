// Two copies of the program on one table: a table being filled is one
// job's alone, a table being sent is shared by the jobs that send it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dovremik/e2e/e2e_fixture.h"
#include "tests/sim/dovremik_sim_records.h"
#include "tests/support/other_copy.h"

namespace e2e {
namespace {

using sim::Bytes;

class TwoCopies : public DovremikRun {
 protected:
  void SetUp() override {
    DovremikRun::SetUp();
    ASSERT_TRUE(other.Ok()) << "no pseudo-terminal";
    sim::RecordSet plus;
    plus[1] = sim::NewerPluRecord({"8580000000017", "Caj", sim::NewerPluFlags(3, 1), 0, 1234});
    plus[2] = sim::NewerPluRecord({"12", "Mlieko", sim::NewerPluFlags(1, 4), 7, 59});
    for (sim::DovremikSim* s : {&sim, &other}) {
      s->Change([&](auto& state, auto&) {
        state.decimals = sim::DecimalsRecord(2, 3, 0x20, 1);
        sim::ServeRecords(state, 0x1D, plus, 38, true);
      });
    }
    WriteIni();
  }

  // A run of the second copy, against a register of its own.
  RunResult RunOther(const std::vector<std::string>& args) {
    other.Start();
    RunOptions options;
    testsupport::HeadlessOnPort(options, DOVREMIK_EXE, args, dir.Path(), 1, other.SlavePath());
    RunResult result = testsupport::RunProgram(options);
    EXPECT_TRUE(testsupport::EndedCleanly(result)) << DOVREMIK_EXE;
    return result;
  }

  // Command codes the second copy's register received.
  std::vector<int> OtherCommandCodes() const {
    std::vector<int> codes;
    for (const sim::Command& c : other.Commands()) codes.push_back(c.code);
    return codes;
  }

  sim::DovremikSim other;
};

// Another copy at work on the table (here the test, holding the file as a
// copy does) keeps a job from filling it, and a filling copy keeps a job
// from sending it: the job ends with the table's open or create error and
// the table stays byte for byte as it was.
TEST_F(TwoCopies, TableInUseIsLeftAlone) {
  // The table, its text file, and the table a write makes from that.
  WriteIni("01=15", "TEXTFILE=1\n");
  ASSERT_TRUE(Has(Run({"01", "P0", "1", "2"}).out, "OK."));
  ASSERT_TRUE(Has(Run({"01", "P1", "1", "2"}).out, "OK."));
  struct Case {
    const char* file;
    bool exclusive;  // held by a filling copy, else by a sending one
    const char* settings;
    const char* job;
    const char* report;
    const char* errorFile;
  };
  const Case cases[] = {
      {"JOB_P.DBF", true, "", "P0", "*E-20, Zakladanie suboru: File Name:;JOB_P.DBF. ", "E-20\r\n"},
      {"JOB_P.DBF", false, "", "P0", "*E-20, Zakladanie suboru: File Name:;JOB_P.DBF. ", "E-20\r\n"},
      {"JOB_P.DBF", true, "", "P1", "*E-60, Otvaranie suboru: File Name:;JOB_P.DBF. ", "E-60\r\n"},
      // A write job's table made from its text file.
      {"JOB_P.TMP", true, "TEXTFILE=1\n", "P1", "*E-20, Zakladanie suboru: File Name:;JOB_P.TMP. ", "E-20\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.exclusive ? " exclusive " : " shared ") + c.job);
    WriteIni("01=15", c.settings);
    const std::string before = dir.Read(c.file);
    ASSERT_FALSE(before.empty());
    testsupport::FileHold hold(dir.File(c.file), c.exclusive);
    ASSERT_TRUE(hold.held());
    const size_t commands = sim.Commands().size();

    RunResult r = Run({"01", c.job, "1", "2"});
    EXPECT_TRUE(Has(r.out, c.report)) << r.out;
    EXPECT_TRUE(Lacks(r.out, "OK."));
    EXPECT_EQ(ErrorFile().substr(0, 6), c.errorFile);
    EXPECT_EQ(dir.Read(c.file), before);
    // No record went to the register.
    const std::vector<sim::Command> sent = sim.Commands();
    for (size_t i = commands; i < sent.size(); ++i) EXPECT_NE(sent[i].code, 0x1D) << i;
  }
}

// Copies that send one table go together; a copy that would fill it while
// one of them runs is refused before it changes anything.
TEST_F(TwoCopies, SendingCopiesShareTheirTable) {
  ASSERT_TRUE(Has(Run({"01", "P0", "1", "2"}).out, "OK."));
  const std::string table = dir.Read("JOB_P.DBF");

  // The first copy stops at its first record sent, the table open.
  testsupport::ProgramStop stop;
  sim.Change([&](sim::RegisterState& state, auto&) {
    state.writeHandlers[0x1D] = [&stop](const sim::Command&, const Bytes&, sim::RegisterState&) {
      stop.StopNow();
      return uint8_t{0};
    };
  });
  RunOptions options;
  testsupport::HeadlessOnPort(options, DOVREMIK_EXE, {"01", "P1", "1", "2"}, dir.Path(), 1, sim.SlavePath());
  testsupport::Process first(options);
  ASSERT_TRUE(first.Started());
  stop.Attach(first.Pid());
  ASSERT_TRUE(stop.WaitStopped(30000)) << first.Output(0);

  RunResult sent = RunOther({"01", "P1", "1", "2"});
  EXPECT_TRUE(Has(sent.out, "OK.")) << sent.out;
  std::vector<Bytes> written;
  other.Change([&](sim::RegisterState& state, auto&) { written = state.written[0x1D]; });
  EXPECT_EQ(written.size(), 2u);

  const size_t commands = other.Commands().size();
  RunResult read = RunOther({"01", "P0", "1", "2"});
  EXPECT_TRUE(Has(read.out, "*E-20, Zakladanie suboru: File Name:;JOB_P.DBF. ")) << read.out;
  EXPECT_TRUE(Lacks(read.out, "OK."));
  EXPECT_EQ(ErrorFile().substr(0, 6), "E-20\r\n");
  EXPECT_EQ(dir.Read("JOB_P.DBF"), table);
  EXPECT_GT(other.Commands().size(), commands);  // it did reach its register

  first.Kill();
  EXPECT_TRUE(first.Wait(10000));
}

}  // namespace
}  // namespace e2e
