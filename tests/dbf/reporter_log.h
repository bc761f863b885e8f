#pragma once
// The table tests record the library's reports with the same stand-in
// reporters as the foundation tests.
#include "tests/dbf_base/reporter_standin.h"

using LoggedReport = reported_error;

inline std::vector<reported_error>& Reports() { return reported_errors(); }
