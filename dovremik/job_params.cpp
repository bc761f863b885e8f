#include "dovremik/job_params.h"

JobParamsRecord JobParams{{'0', '0'}, '0', '0', 0, 0, 0, 0, 0, 0};
