// quarnel_bench: 10,000 items (job 'U') read from the simulated register
// into a table and written back, on an unpaced pseudo-terminal.  Prints the
// program's own time per frame next to the time the same bytes take on a
// line at 9600 Bd 7E1 (10 bits a character), and how much of it that is;
// the target is 2%.
//
// Own time is processor time (user and system, all threads) of the
// program's process, less what its waits cost.  A first run against a
// register that never answers measures that cost per second of waiting,
// sampled while the program waits for its answers (start-up and the end of
// the job left out); it is shown as a share of one core, with its target of
// 0.2%.  The processor time of the whole run, waits included, is shown
// beside the own time.  Wall time on the pseudo-terminal is no measure: the
// simulator's time is in it too.  The bench also shows what the
// waits would add on a real line, where each frame takes its line time.
//
//   quarnel_bench [COUNT]    (COUNT items instead of 10,000)

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/waiting_cost.h"
#include "tests/sim/quarnel_sim.h"
#include "tests/sim/quarnel_sim_records.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr double LineBitsPerCharacter = 10;  // start, 7 data, parity, stop
constexpr double LineRate = 9600;
constexpr double TargetShare = 2.0;  // percent of the line time

// Characters on the line for one record: its frame (STX, the 4-character
// header, the record, the end byte, the check) and the one-byte answer.
double FrameLineSeconds(size_t recordLength) {
  const double characters = static_cast<double>(recordLength) + 7 + 1;
  return characters * LineBitsPerCharacter / LineRate;
}

// Runs the program with `args` in `dir` on the simulator's port.
testsupport::RunResult Run(const sim::QuarnelSim& sim, const testsupport::TempDir& dir,
                           const std::vector<std::string>& args) {
  testsupport::RunOptions options;
  testsupport::HeadlessOnPort(options, QUARNEL_EXE, args, dir.Path(), 1, sim.SlavePath());
  options.limitMs = 3600000;
  return testsupport::RunProgram(options);
}

// Processor time per second of wall time of a job that only waits: its
// first ENQ waits 2.5 s for an answer, the second as long after a pause.
double WaitingCost(sim::QuarnelSim& sim, const testsupport::TempDir& dir) {
  sim.Change([](sim::QuarnelState&, sim::QuarnelFaults& faults) { faults.silent = true; });
  testsupport::RunOptions options;
  testsupport::HeadlessOnPort(options, QUARNEL_EXE, {"01", "a2"}, dir.Path(), 1, sim.SlavePath());
  const double share = bench::WaitingShare(options, 1000, 4500);
  sim.Change([](sim::QuarnelState&, sim::QuarnelFaults& faults) { faults.silent = false; });
  return share;
}

bool Report(const char* what, const testsupport::RunResult& run, int frames, size_t recordLength,
            double waitingCost) {
  const bool ok = run.out.find("OK.") != std::string::npos;
  if (!ok) std::printf("%s failed:\n%s\n", what, run.out.c_str());
  const double line = FrameLineSeconds(recordLength);
  const double cpu = run.cpuSeconds / frames;
  double own = (run.cpuSeconds - waitingCost * run.wallSeconds) / frames;
  if (own < 0) own = 0;
  const double share = 100.0 * own / line;
  const double onLine = 100.0 * (own + waitingCost * line) / line;
  std::printf("%-6s %6d frames %7.1f s wall  %7.1f us/frame processor (waits included)  %7.1f us/frame own time  "
              "%8.1f us/frame line time  %5.2f%% of the line (target %.0f%%: %s)  "
              "with the waits of a real line %5.2f%%\n",
              what, frames, run.wallSeconds, cpu * 1e6, own * 1e6, line * 1e6, share, TargetShare,
              share <= TargetShare ? "met" : "MISSED", onLine);
  return ok && share <= TargetShare;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  if (count <= 0) {
    std::fprintf(stderr, "usage: %s [COUNT]\n", argv[0]);
    return 2;
  }
  sim::QuarnelSim sim;
  if (!sim.Ok()) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  size_t recordLength = 0;
  sim.Change([&](sim::QuarnelState& state, sim::QuarnelFaults&) {
    std::vector<std::string>& items = state.records['U'];
    for (int n = 1; n <= count; ++n) items.push_back(sim::StockRecord('U', n, state.version));
    recordLength = items.front().size();
  });
  sim.Start();

  testsupport::TempDir dir("quarnel-bench");
  dir.Write("QUARNEL.INI", "01=10\n");
  const double waitingCost = WaitingCost(sim, dir);
  const bool waitsCheap = 100.0 * waitingCost <= bench::TargetWaiting;
  std::printf("quarnel: %d items of %zu characters; own time = processor time less %.2f%% of the wall "
              "time (the cost of waiting)\n",
              count, recordLength, 100.0 * waitingCost);
  std::printf("waiting %.3f%% of a core (target at most %.1f%%: %s)\n", 100.0 * waitingCost, bench::TargetWaiting,
              waitsCheap ? "met" : "MISSED");
  const bool read = Report("read", Run(sim, dir, {"01", "U0"}), count, recordLength, waitingCost);

  const testsupport::RunResult write = Run(sim, dir, {"01", "U1"});
  const int written = static_cast<int>(sim.Written()['U'].size());
  if (written != count) std::printf("write sent %d of %d items\n", written, count);
  const bool wrote = Report("write", write, written > 0 ? written : 1, recordLength, waitingCost);
  sim.Stop();
  return read && wrote && written == count && waitsCheap ? 0 : 1;
}
