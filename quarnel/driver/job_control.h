// Closing and aborting the second program's job.
#pragma once

struct db4context;

// The end of the job's link and table work: the port closed, then every
// table of TableContext.
int CloseRegisterJob();

// After a library error: JobStatus takes the context's code, the job is
// closed, and the job ends at once by the silent abort (SilentAbort).  The
// library has reported the error already.
int AbortRegisterJob(db4context* context);

// The operator's abort: the link's abort bit; the waits and loops stop on it.
void RequestLinkAbort();
