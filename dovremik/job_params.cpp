/*
 * Holds the running job's parameters and resets them to their unparsed defaults.
 */
#include "dovremik/job_params.h"

namespace {

constexpr JobParamsRecord NoJob{{'0', '0'}, '0', '0', 0, 0, 0, 0, 0, 0};

}  // namespace

JobParamsRecord JobParams = NoJob;

void ResetJobParams() { JobParams = NoJob; }
