// A small program on the frame whose job is chosen by HOST_JOB, so the tests
// can watch the frame's start, end state and close rule from outside.
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "frame/job_host.h"
#include "frame/output.h"
#include "frame/program_profile.h"
#include "frame/settings.h"
#include "frame/startup.h"
#include "frame/timing.h"
#include "frame/window_choice.h"
#include "tests/frame_host/test_form.h"

namespace {

char errExitText[] = "1";
SettingEntry hostSettings[] = {
    {"ERREXIT", 'N', 1, errExitText, 0, 0},
    {"", 0, 0, nullptr, 0, 0},
};

std::string Job() {
  const char* job = std::getenv("HOST_JOB");
  return job ? job : "";
}

int HostJob(int argc, char** argv) {
  const std::string job = Job();
  if (job == "ok") {
    WriteOutput("\nPríprava");
    ShowPercent(50);
    WriteOutput("\nOK.");
  } else if (job == "fail") {
    ShowPercent(40);
    WriteOutput("\nE201 Chyba spojenia");
    JobStatus = 201;
  } else if (job == "usage") {
    WriteOutput("\nPoužitie: hostprog ## X");
    WriteOutput("\n  riadok 2\n  riadok 3\n  riadok 4\n  riadok 5");
    JobStatus = 230;
  } else if (job == "long") {
    WriteOutput("\nPracujem");
    const unsigned start = NowMs();
    while (JobStatus == 0 && WithinMs(start, 60000)) WaitMs(10);
    WriteOutput(JobStatus == 216 ? "\nPrerušené" : "\nKoniec");
    if (JobStatus == 0) JobStatus = 1;
  } else if (job == "throw") {
    WriteOutput("\nPred výnimkou");
    throw std::runtime_error("lost");
  } else if (job == "args") {
    for (int i = 1; i < argc; ++i) WriteOutput((std::string("\n[") + argv[i] + "]").c_str());
  }
  return JobStatus;
}

const ProgramProfile kHostProfile = {
    .name = "hostprog",
    .caption = "Skúška hosta",
    .captionPrefix = "hostprog ",
    .appTitle = "HostProg",
    .buttonCaption = "U&končiť",
    .markerText = "RUN",
    .layout = kTestFormLayout,
    .paintBox = false,
    .settings = hostSettings,
    .runJob = HostJob,
    .report = nullptr,
    .abortJob = nullptr,
    .requestAbort = nullptr,
    .showEndState = nullptr,
    .usageResult = 0,
    .usageKeepsSize = false,
    .paintStrip = nullptr,
};

}  // namespace

int main(int argc, char** argv) {
  if (const char* e = std::getenv("HOST_ERREXIT")) hostSettings[0].value = std::atoi(e);
  return RunProgram(argc, argv, kHostProfile, ProgramWindow());
}
