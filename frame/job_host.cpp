/*
 * Holds the shared job status and table context; both abort paths end in CloseJob, which resets
 * the progress display and closes every table.
 */
#include "frame/job_host.h"
#include "dbf/context4.h"
#include "frame/output.h"
#include "frame/table_context.h"

int JobStatus = 0;
db4context TableContext{};

void RequestAbort() { JobStatus = kAbortRequested; }

int CloseJob() {
  ShowPercent(-1);
  return db4close_all(&TableContext);
}

int AbortJob(db4context* context) {
  JobStatus = context->error_code;
  return CloseJob();
}
