// The running job's status and the frame's result codes; aborting and closing a job.
#pragma once

struct db4context;

// Results the frame itself sets or reads.
constexpr int kAbortRequested = 216;  // the operator pressed the end button
constexpr int kUsageShown = 230;      // the usage text instead of a job: the window stays open

// Result of the running job: 0 success (or no error so far), register error
// numbers, program codes, kAbortRequested, kUsageShown, negative
// table-library codes.  Every loop of the job tests it.
extern int JobStatus;

// The operator's abort: JobStatus = kAbortRequested.
void RequestAbort();

// End of a job's table work: progress display reset, every table closed.
int CloseJob();

// JobStatus takes the context's error code, then CloseJob.
int AbortJob(db4context* context);
