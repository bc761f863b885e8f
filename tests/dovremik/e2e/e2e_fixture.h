#pragma once
// A simulated register on a pseudo-terminal and a working directory for one
// run of the program against it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sim/dovremik_sim.h"
#include "tests/support/byte_list.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/program_run.h"
#include "tests/support/table_dump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_expect.h"

namespace e2e {

using testsupport::RunOptions;
using testsupport::RunResult;

using testsupport::Cat;
using testsupport::Le;
using testsupport::Real;
using testsupport::Text;

using testsupport::DbfColumn;
using testsupport::DumpTable;
using testsupport::Has;
using testsupport::Lacks;
using testsupport::Utf8;
using testsupport::WriteDbf;

class DovremikRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.Ok()) << "no pseudo-terminal";
  }

  // Writes dovremik.ini: the register line and any further lines.
  void WriteIni(const std::string& registerLine = "01=15", const std::string& more = "") {
    dir.Write("dovremik.ini", "; test settings\n" + registerLine + "\n" + more);
  }

  // Runs the program headless in the test's directory with COM1 on the
  // simulator (and no other port the test's environment names).  The
  // simulator starts with the first run and serves until the test ends;
  // change its state between runs through sim.Change.
  RunResult Run(const std::vector<std::string>& args, RunOptions options = {}) {
    sim.Start();
    testsupport::HeadlessOnPort(options, DOVREMIK_EXE, args, dir.Path(), 1, sim.SlavePath());
    RunResult result = testsupport::RunProgram(options);
    EXPECT_TRUE(testsupport::EndedCleanly(result)) << DOVREMIK_EXE;
    return result;
  }

  // Data packets of write commands the register took, by command code.
  std::vector<sim::Bytes> Written(uint8_t command) {
    std::vector<sim::Bytes> packets;
    sim.Change([&](sim::RegisterState& state, sim::Faults&) { packets = state.written[command]; });
    return packets;
  }

  // Command codes the register received, in order.
  std::vector<int> CommandCodes() const {
    std::vector<int> codes;
    for (const sim::Command& c : sim.Commands()) codes.push_back(c.code);
    return codes;
  }

  std::string ErrorFile() const { return dir.Read("DOVREMIK.ERR"); }

  testsupport::TempDir dir{"dovremik-e2e"};
  sim::DovremikSim sim;
};

}  // namespace e2e
