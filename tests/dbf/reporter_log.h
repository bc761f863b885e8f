#pragma once
// The table tests record the library's reports in the shared log.
#include "tests/support/reporter_log.h"

using LoggedReport = reported_error;

inline std::vector<reported_error>& Reports() { return reported_errors(); }
