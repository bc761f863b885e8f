// The second program's frame profile.
#pragma once
#include "frame/program_profile.h"

// The second program as the frame runs it.
extern const ProgramProfile QuarnelProfile;
