#include "frame/job_host.h"

int JobStatus = 0;

void RequestAbort() { JobStatus = 216; }
