// Two copies of the program on one table: a table being filled is one
// job's alone, a table being sent is shared by the jobs that send it.

#include <memory>
#include <string>
#include <vector>

#include "tests/quarnel/e2e/quarnel_fixture.h"
#include "tests/support/other_copy.h"

namespace quarnel_e2e {
namespace {

// Clerks 42 "Jan" and 100 "Eva".
const std::vector<std::string> Clerks = {"01" "000042" "4a616e2020202020", "02" "000100" "4576612020202020"};

class TwoCopies : public QuarnelRun {
 protected:
  void SetUp() override {
    QuarnelRun::SetUp();
    ASSERT_TRUE(other.Ok()) << "no pseudo-terminal";
    for (sim::QuarnelSim* s : {&sim, &other})
      s->Change([&](sim::QuarnelState& state, sim::QuarnelFaults&) { state.records['S'] = Clerks; });
    WriteIni();
  }

  // The first copy runs `job` until the register gets its request, and
  // stands still there, its table open.
  void StartStoppedAtRequest(const std::string& job) {
    sim.Change([&](sim::QuarnelState& state, sim::QuarnelFaults&) {
      state.onRequest = [this, job](const sim::QuarnelRequest& request) {
        if (request.Job() == job[0] && request.Mode() == job[1]) stop.StopNow();
      };
    });
    sim.Start();
    first = std::make_unique<testsupport::Process>(Options({"01", job}));
    ASSERT_TRUE(first->Started());
    stop.Attach(first->Pid());
    ASSERT_TRUE(stop.WaitStopped(30000)) << first->Output(0);
  }

  // A run of the second copy, against a register of its own.
  RunResult RunOther(const std::vector<std::string>& args) {
    other.Start();
    RunOptions options;
    testsupport::HeadlessOnPort(options, QUARNEL_EXE, args, dir.Path(), 1, other.SlavePath());
    RunResult result = testsupport::RunProgram(options);
    EXPECT_TRUE(testsupport::EndedCleanly(result)) << QUARNEL_EXE;
    return result;
  }

  // The second copy's register got no request for job 'S'.
  void ExpectNoRequestOfTheJob() {
    for (const sim::QuarnelRequest& r : other.Requests()) EXPECT_NE(r.Job(), 'S') << r.text;
  }

  void TearDown() override {
    if (first) {
      first->Kill();
      EXPECT_TRUE(first->Wait(10000));
    }
  }

  sim::QuarnelSim other;
  testsupport::ProgramStop stop;
  std::unique_ptr<testsupport::Process> first;
};

// A copy that fills the table keeps every other copy from it: one that
// would fill it too and one that would send it end with the table's create
// or open error before they ask their register, and the table stays as the
// first copy has it.
TEST_F(TwoCopies, TableBeingFilledIsLeftAlone) {
  StartStoppedAtRequest("S0");
  const std::string table = dir.Read("JOB_S.DBF");
  ASSERT_FALSE(table.empty());

  RunResult read = RunOther({"01", "S0"});
  EXPECT_TRUE(Has(read.out, "*E-20: Zakladanie suboru: File Name:;JOB_S.DBF\n")) << read.out;
  EXPECT_TRUE(Lacks(read.out, "OK."));
  EXPECT_EQ(ErrorFile(), "E-20\r\nZakladanie suboru: File Name:;JOB_S.DBF");
  EXPECT_EQ(dir.Read("JOB_S.DBF"), table);

  RunResult write = RunOther({"01", "S1"});
  EXPECT_TRUE(Has(write.out, "*E-60: Otvaranie suboru: File Name:;JOB_S.DBF\n")) << write.out;
  EXPECT_TRUE(Lacks(write.out, "OK."));
  EXPECT_EQ(ErrorFile(), "E-60\r\nOtvaranie suboru: File Name:;JOB_S.DBF");
  EXPECT_EQ(dir.Read("JOB_S.DBF"), table);
  ExpectNoRequestOfTheJob();
}

// Copies that send one table go together; a copy that would fill it while
// one of them runs is refused before it changes anything.
TEST_F(TwoCopies, SendingCopiesShareTheirTable) {
  ASSERT_TRUE(Has(Run({"01", "S0"}).out, "OK."));
  const std::string table = dir.Read("JOB_S.DBF");
  StartStoppedAtRequest("S1");

  RunResult write = RunOther({"01", "S1"});
  EXPECT_TRUE(Has(write.out, "OK.")) << write.out;
  std::vector<std::string> written;
  other.Change([&](sim::QuarnelState& state, sim::QuarnelFaults&) { written = state.written['S']; });
  EXPECT_EQ(written.size(), 2u);

  other.Change([](sim::QuarnelState& state, sim::QuarnelFaults&) { state.requests.clear(); });
  RunResult read = RunOther({"01", "S0"});
  EXPECT_TRUE(Has(read.out, "*E-20: Zakladanie suboru: File Name:;JOB_S.DBF\n")) << read.out;
  EXPECT_TRUE(Lacks(read.out, "OK."));
  EXPECT_EQ(ErrorFile(), "E-20\r\nZakladanie suboru: File Name:;JOB_S.DBF");
  EXPECT_EQ(dir.Read("JOB_S.DBF"), table);
  ExpectNoRequestOfTheJob();
}

}  // namespace
}  // namespace quarnel_e2e
