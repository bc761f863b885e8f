#pragma once
// A simulated register on a pseudo-terminal and a working directory for
// runs of quarnel against it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim/quarnel_sim.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_expect.h"

namespace quarnel_e2e {

using testsupport::Has;
using testsupport::Lacks;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::Utf8;

class QuarnelRun : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim.Ok()) << "no pseudo-terminal"; }

  // Writes QUARNEL.INI: the register line and any further lines.
  void WriteIni(const std::string& registerLine = "01=10", const std::string& more = "") {
    dir.Write("QUARNEL.INI", "; test settings\n" + registerLine + "\n" + more);
  }

  // The options of a headless run in the test's directory with port
  // `port` on the simulator (and no other port the environment names).
  RunOptions Options(const std::vector<std::string>& args, int port = 1) {
    RunOptions options;
    testsupport::HeadlessOnPort(options, QUARNEL_EXE, args, dir.Path(), port, sim.SlavePath());
    return options;
  }

  // Runs the program to its end.  The simulator serves from the first run
  // until the test ends; change it between runs through sim.Change.
  RunResult Run(const std::vector<std::string>& args, int port = 1) {
    return Run(Options(args, port));
  }
  RunResult Run(const RunOptions& options) {
    sim.Start();
    RunResult result = testsupport::RunProgram(options);
    EXPECT_TRUE(testsupport::EndedCleanly(result)) << QUARNEL_EXE;
    return result;
  }

  // Frame texts written to the register for a job letter.
  std::vector<std::string> Written(char letter) {
    std::vector<std::string> texts;
    sim.Change([&](sim::QuarnelState& state, sim::QuarnelFaults&) { texts = state.written[letter]; });
    return texts;
  }

  // Requests the register received for a job letter.
  std::vector<sim::QuarnelRequest> RequestsFor(char letter) const {
    std::vector<sim::QuarnelRequest> found;
    for (const sim::QuarnelRequest& r : sim.Requests())
      if (r.Job() == letter) found.push_back(r);
    return found;
  }

  std::string ErrorFile() const { return dir.Read("QUARNEL.ERR"); }

  // The bytes the program sent from the `from`-th on (count them with
  // sim.Received().size() before a run).
  sim::Bytes ProgramBytesFrom(size_t from) const {
    const sim::Bytes all = sim.Received();
    return from < all.size() ? sim::Bytes(all.begin() + static_cast<long>(from), all.end()) : sim::Bytes{};
  }

  // A frame as the program sends it: STX, the text, the end byte and the
  // XOR of the text and the end byte.
  static sim::Bytes ProgramFrame(const std::string& text, uint8_t end = 0x03) {
    return sim::RegisterFrame("", text, end);
  }

  testsupport::TempDir dir{"quarnel-e2e"};
  sim::QuarnelSim sim;
};

}  // namespace quarnel_e2e
