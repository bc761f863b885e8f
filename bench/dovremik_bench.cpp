// dovremik_bench: 10,000 PLUs read from the simulated register into a table
// and written back, on an unpaced pseudo-terminal.  Prints the records per
// second and the program's processor time per packet, waits included, and
// its own time per packet, next to the time the same bytes take on a line at
// 38400 Bd.
//
// Own time is processor time (user and system, all threads) of the
// program's process, less what its waits cost.  A first run against a
// register that never answers measures that cost per second of waiting,
// sampled while the program tries to reach the register (start-up and the
// end of the job left out); it is shown as a share of one core, with its
// target of 0.2%.

#include <cstdio>
#include <string>
#include <vector>

#include "bench/waiting_cost.h"
#include "tests/sim/dovremik_sim.h"
#include "tests/sim/dovremik_sim_records.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int PluCount = 10000;
constexpr double LineBitsPerByte = 10;  // start, 8 data, stop
constexpr double LineRate = 38400;

size_t LineBytes(const std::vector<sim::LoggedPacket>& packets) {
  size_t bytes = 0;
  for (const sim::LoggedPacket& p : packets) bytes += p.data.size() + 6;
  return bytes;
}

// Processor time per second of wall time of a job that only waits: it
// tries for about three seconds to reach the register.
double WaitingCost(sim::DovremikSim& sim, const testsupport::RunOptions& options) {
  sim.Change([](sim::RegisterState&, sim::Faults& faults) { faults.silent = true; });
  const double share = bench::WaitingShare(options, 1000, 3000);
  sim.Change([](sim::RegisterState&, sim::Faults& faults) { faults.silent = false; });
  return share;
}

void Report(const char* what, const testsupport::RunResult& run, size_t packets, size_t lineBytes,
            double waitingCost) {
  const double lineSeconds = static_cast<double>(lineBytes) * LineBitsPerByte / LineRate;
  double own = run.cpuSeconds - waitingCost * run.wallSeconds;
  if (own < 0) own = 0;
  const double perPacket = 1e6 / static_cast<double>(packets);
  std::printf("%-6s %6d records  %6.2f s wall  %8.0f records/s  %7.1f us/packet processor (waits included)  "
              "%7.1f us/packet own time  %7.1f us/packet line time  (%4.1f%% of the line)\n",
              what, PluCount, run.wallSeconds, PluCount / run.wallSeconds, run.cpuSeconds * perPacket,
              own * perPacket, lineSeconds * perPacket, 100.0 * own / lineSeconds);
}

}  // namespace

int main() {
  sim::DovremikSim sim;
  if (!sim.Ok()) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  sim.Change([](sim::RegisterState& state, sim::Faults&) {
    state.identity.plus = PluCount;
    state.decimals = sim::DecimalsRecord(2, 3, 0x20, 1);
    sim::StockNewerPlus(state, PluCount);
  });
  sim.Start();

  testsupport::TempDir dir("dovremik-bench");
  dir.Write("dovremik.ini", "01=15\n");
  testsupport::RunOptions options;
  options.limitMs = 600000;

  testsupport::HeadlessOnPort(options, DOVREMIK_EXE, {"01", "P0"}, dir.Path(), 1, sim.SlavePath());
  const double waitingCost = WaitingCost(sim, options);
  const bool waitsCheap = 100.0 * waitingCost <= bench::TargetWaiting;
  std::printf("dovremik: own time = processor time less %.2f%% of the wall time (the cost of waiting)\n",
              100.0 * waitingCost);
  std::printf("waiting %.3f%% of a core (target at most %.1f%%: %s)\n", 100.0 * waitingCost, bench::TargetWaiting,
              waitsCheap ? "met" : "MISSED");

  size_t before = sim.Log().size();
  testsupport::RunResult read = testsupport::RunProgram(options);
  std::vector<sim::LoggedPacket> log = sim.Log();
  // Every PLU came in a data packet of its own, answered by an ACK.
  size_t acks = 0;
  for (size_t i = before; i < log.size(); ++i) acks += log[i].type == 3;
  size_t readLine = static_cast<size_t>(PluCount) * (2 + 38 + 6) + acks * 7;
  if (read.out.find("OK.") == std::string::npos) std::printf("read failed:\n%s\n", read.out.c_str());
  Report("read", read, static_cast<size_t>(PluCount), readLine, waitingCost);

  testsupport::HeadlessOnPort(options, DOVREMIK_EXE, {"01", "P1"}, dir.Path(), 1, sim.SlavePath());
  before = sim.Log().size();
  testsupport::RunResult write = testsupport::RunProgram(options);
  log = sim.Log();
  std::vector<sim::LoggedPacket> data;
  for (size_t i = before; i < log.size(); ++i)
    if (log[i].type == 2) data.push_back(log[i]);
  size_t writeLine = LineBytes(data) + data.size() * 7;
  if (write.out.find("OK.") == std::string::npos) std::printf("write failed:\n%s\n", write.out.c_str());
  Report("write", write, data.size(), writeLine, waitingCost);
  sim.Stop();
  return waitsCheap ? 0 : 1;
}
