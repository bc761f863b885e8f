/*
 * Runs the form's job and marks it ended. It then paints the strip's result and, after a second,
 * closes the window on success or when ErrorExit allows it.
 */
#include "quarnel/driver/job_end.h"

#include "frame/job_host.h"
#include "frame/main_form.h"
#include "frame/timing.h"
#include "quarnel/progress.h"

void EndOfJob(TfrmMain& form) {
  form.RunJobSwallowingExceptions();
  form.jobEnded = 1;
  form.ShowScrollBarIfLong();
  if (JobStatus == -1) return;
  PaintProgress(JobStatus != 0 ? StripFailure : StripSuccess);
  WaitMs(1000);
  if (JobStatus == 0 || form.ErrorExit()) form.Close();
}
