#pragma once
// The processor time a program spends while it only waits for the
// register, as a share of one core.

#include "tests/support/program_run.h"

namespace bench {

// Runs `options` (a job against a register that never answers) and samples
// the run time of all its threads between fromMs and toMs after its start,
// so that loading the program and the end of the job stay out of the
// figure; then lets the job end.  0 when the samples could not be taken.
double WaitingShare(const testsupport::RunOptions& options, int fromMs, int toMs);

// The target: at most this percent of a core while waiting.
constexpr double TargetWaiting = 0.2;

}  // namespace bench
