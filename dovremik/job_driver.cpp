// Placeholder until the real job driver replaces this file.
#include "frame/job_host.h"
#include "frame/output.h"

int RunJob(int argc, char**) {
  WriteOutput("\ndovremik 4.14F");
  JobStatus = argc < 3 ? 230 : 200;
  return JobStatus;
}
