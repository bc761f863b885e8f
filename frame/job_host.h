#pragma once

struct db4context;

// Result of the running job: 0 success (or no error so far), register error
// numbers, program codes, 216 abort requested, 230 usage shown, negative
// table-library codes.  Every loop of the job tests it.
extern int JobStatus;

// The operator's abort: JobStatus = 216.
void RequestAbort();

// End of a job's table work: progress display reset, every table closed.
int CloseJob();

// JobStatus takes the context's error code, then CloseJob.
int AbortJob(db4context* context);
