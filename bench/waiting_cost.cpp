/*
 * Measures how much processor time a started program uses during a window of its run, as a share
 * of one core. RunNanoseconds adds up the first field of each thread's /proc schedstat entry,
 * which is that thread's time on a processor in nanoseconds. WaitingShare takes this sum at fromMs
 * and at toMs after the start and divides the difference by the wall time between the two samples.
 */
#include "bench/waiting_cost.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/clock.h"

namespace bench {

namespace {

// Nanoseconds on a processor of every thread of the process; -1 when it is
// gone.
long long RunNanoseconds(int pid) {
  namespace fs = std::filesystem;
  std::error_code error;
  long long total = 0;
  bool any = false;
  // The error_code overload yields no entries when the process is gone, so the result is -1 rather
  // than 0.
  for (const fs::directory_entry& task :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    long long ns = 0;
    if (stat >> ns) {
      total += ns;
      any = true;
    }
  }
  return any ? total : -1;
}

}  // namespace

double WaitingShare(const testsupport::RunOptions& options, int fromMs, int toMs) {
  const auto start = testsupport::Clock::now();
  testsupport::Process program(options);
  if (!program.Started()) return 0;
  std::this_thread::sleep_until(start + std::chrono::milliseconds(fromMs));
  const long long cpu0 = RunNanoseconds(program.Pid());
  const long long wall0 = testsupport::ElapsedMs(start);
  std::this_thread::sleep_until(start + std::chrono::milliseconds(toMs));
  const long long cpu1 = RunNanoseconds(program.Pid());
  const long long wall1 = testsupport::ElapsedMs(start);
  program.Wait(options.limitMs);
  // For example, 7,000,000 ns over 3,500 ms of wall time gives 7 / 3500 = 0.002, which is 0.2% of
  // a core.
  if (cpu0 < 0 || cpu1 < cpu0 || wall1 <= wall0) return 0;
  return static_cast<double>(cpu1 - cpu0) / 1e6 / static_cast<double>(wall1 - wall0);
}

}  // namespace bench
