// A small program on the frame with the second program's form and progress
// strip: its job takes STRIP_STEPS progress steps, 30 ms apart, and ends
// with STRIP_RESULT (0 success).  With ERREXIT 0 a failed job's window stays
// open, so a test can look at the strip's end state.
#include <cstdlib>

#include "frame/job_host.h"
#include "frame/main_form.h"
#include "frame/output.h"
#include "frame/program_profile.h"
#include "frame/settings.h"
#include "frame/startup.h"
#include "frame/timing.h"
#include "frame/window_choice.h"
#include "quarnel/form_layout.h"
#include "quarnel/link_state.h"
#include "quarnel/progress_strip.h"

namespace {

char errExitText[] = "0";
SettingEntry hostSettings[] = {
    {"ERREXIT", 'N', 0, errExitText, 0, 0},
    {"", 0, 0, nullptr, 0, 0},
};

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

int StripJob(int, char**) {
  WriteOutput("\n.Prenos ");
  for (int i = EnvNumber("STRIP_STEPS", 3); i > 0; --i) {
    if (!StepSpinner()) break;
    WaitMs(30);
  }
  JobStatus = EnvNumber("STRIP_RESULT", 0);
  WriteOutput(JobStatus ? "\n*E128: Pokladnica neodovedá" : "OK.");
  return JobStatus;
}

// The end of the job: the strip's end state, then the close rule.
void StripEnd(TfrmMain& form) {
  form.RunJobSwallowingExceptions();
  form.jobEnded = 1;
  form.ShowScrollBarIfLong();
  PaintProgress(JobStatus != 0 ? StripFailure : StripSuccess);
  WaitMs(1000);
  if (JobStatus == 0 || form.ErrorExit()) form.Close();
}

const ProgramProfile kStripProfile = {
    .name = "striphost",
    .caption = "Skúška pásu",
    .captionPrefix = nullptr,
    .appTitle = "StripHost",
    .buttonCaption = "&Koniec",
    .markerText = "RUN",
    .layout = kQuarnelLayout,
    .paintBox = true,
    .settings = hostSettings,
    .runJob = StripJob,
    .report = nullptr,
    .abortJob = nullptr,
    .requestAbort = SetLinkAbort,
    .userMessage = StripEnd,
    .paintStrip = PaintStripNow,
};

}  // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv, kStripProfile, ProgramWindow()); }
