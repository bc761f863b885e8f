#include "quarnel/program.h"

#include "quarnel/driver/job_control.h"
#include "quarnel/driver/job_driver.h"
#include "quarnel/driver/result_report.h"
#include "quarnel/form_layout.h"
#include "quarnel/progress.h"
#include "quarnel/settings.h"

const ProgramProfile QuarnelProfile = {
    .name = "quarnel",
    .caption = "Quarnel",
    .captionPrefix = "Quarnel ",
    .appTitle = "Zararura",
    .buttonCaption = "U&koncit",
    .markerText = "",
    .layout = QuarnelLayout,
    .paintBox = true,
    .settings = Settings,
    .runJob = RunJob,
    .report = ReportResult,
    .abortJob = AbortRegisterJob,      // ends the job at once
    .requestAbort = RequestLinkAbort,  // the link's abort bit
    .showEndState = ShowStripEndState,
    .usageResult = -1,  // the usage text leaves the form as it is
    .usageKeepsSize = true,
    .paintStrip = PaintStripNow,
};
