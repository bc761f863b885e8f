/*
 * Draws the job's sign of life, keeping the current mark, the time of the last output and the last
 * percentage between calls. Each output ends in backspaces, so the next one overwrites it in
 * place.
 */
#include "dovremik/progress.h"

#include <cstdio>

#include "dovremik/job_params.h"
#include "dovremik/settings.h"
#include "frame/job_host.h"
#include "frame/output.h"
#include "frame/timing.h"

namespace {

// The mark turns %, -, \, | and back to %; the trailing % only closes the cycle.
constexpr const char* SpinnerCycle = "%-\\|%";

char SpinnerMark = SpinnerCycle[0];
unsigned LastSpinTime = 0;
int LastPercent = 0;

}  // namespace

void ResetSpinner() {
  SpinnerMark = SpinnerCycle[0];
  LastSpinTime = 0;
  LastPercent = 0;
}

bool StepSpinner() {
  if (WithinMs(LastSpinTime, 100)) return JobStatus == 0;
  LastSpinTime = NowMs();
  int32_t total = JobParams.ProgressTotal;
  int32_t done = JobParams.ProgressDone;
  if ((Setting("DISPMODE").value & 2) && total != 0) {
    int64_t p = int64_t{done} * 100 / total;
    // Held at 99 even when done equals total, e.g. 250 of 250 shows 99%, and for any result out of
    // range.
    if (p > 99 || p < 0 || done == total) p = 99;
    if (p != LastPercent) {
      ShowPercent(static_cast<int>(p));
      LastPercent = static_cast<int>(p);
      LastSpinTime = NowMs();
    }
    char text[16];
    std::snprintf(text, sizeof text, "\b%2d%%\b\b", static_cast<int>(p));
    WriteOutput(text);
  } else {
    char text[3] = {SpinnerMark, '\b', 0};
    WriteOutput(text);
  }
  for (const char* c = SpinnerCycle; c[1] != 0; ++c) {
    if (*c == SpinnerMark) {
      SpinnerMark = c[1];
      break;
    }
  }
  return JobStatus == 0;
}
