#include "dovremik/program.h"

#include "dovremik/jobs/job_driver.h"
#include "dovremik/jobs/result_report.h"
#include "dovremik/settings.h"

const ProgramProfile DovremikProfile = {
    .name = "dovremik",
    .caption = "dovremik 4.14F",
    .captionPrefix = "dovremik ",
    .appTitle = "DovremikW",
    .buttonCaption = "U&končiť",
    .markerText = "RUN",
    .layout = kDovremikLayout,
    .paintBox = false,
    .settings = Settings,
    .runJob = RunJob,
    .report = ReportResult,
    .abortJob = nullptr,      // AbortJob: the job's loops end on JobStatus
    .requestAbort = nullptr,  // RequestAbort
    .userMessage = nullptr,   // the bar's end state and the close rule
    .paintStrip = nullptr,
};
