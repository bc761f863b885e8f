#include "quarnel/program.h"

#include "quarnel/driver/job_control.h"
#include "quarnel/driver/job_driver.h"
#include "quarnel/driver/job_end.h"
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
    .layout = kQuarnelLayout,
    .paintBox = true,
    .settings = Settings,
    .runJob = RunJob,
    .report = ReportResult,
    .abortJob = AbortRegisterJob,      // ends the job at once
    .requestAbort = RequestLinkAbort,  // the link's abort bit
    .userMessage = EndOfJob,
    .paintStrip = PaintStripNow,
};
