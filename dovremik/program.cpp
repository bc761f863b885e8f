#include "dovremik/program.h"

#include "dovremik/jobs/job_driver.h"
#include "dovremik/settings.h"

const ProgramProfile DovremikProfile = {
    .name = "dovremik",
    .caption = "dovremik 4.14F",
    .captionPrefix = "dovremik ",
    .appTitle = "DovremikW",
    .buttonCaption = "U&končiť",
    .markerText = "RUN",
    .layout = DovremikLayout,
    .paintBox = false,
    .settings = Settings,
    .runJob = RunJob,
    .report = nullptr,        // the frame's own report
    .abortJob = nullptr,      // AbortJob: the job's loops end on JobStatus
    .requestAbort = nullptr,  // RequestAbort
    .showEndState = nullptr,  // the bar's end state
    .usageResult = 0,         // kUsageShown
    .usageKeepsSize = false,
    .paintStrip = nullptr,
};
