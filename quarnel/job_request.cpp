/*
 * Holds the one request record that the job's commands edit and send, and rebuilds its starting
 * text from the field constants.
 */
#include "quarnel/job_request.h"

#include <cstring>

char JobRequest[JobRequestLength + 1] = "S000000000000000000000000000000000583017";

static_assert(sizeof("S000000000000000000000000000000000583017") == JobRequestLength + 1);

void ResetJobRequest() {
  std::memset(JobRequest, '0', JobRequestLength);
  JobRequest[RequestKindAt] = 'S';
  std::memcpy(JobRequest + RequestCodeAt, JobRequestCode, 6);
  JobRequest[JobRequestLength] = 0;
}
