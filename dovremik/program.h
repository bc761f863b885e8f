// The first program's form layout and frame profile.
#pragma once
#include "frame/program_profile.h"

// The program's form: client area and controls in pixels.
inline constexpr platform::FormLayout DovremikLayout = {
    458, 162, false, 0, 0,
    {8, 8, 446, 85, platform::kAnchorAll},
    {8, 100, 446, 17, platform::kAnchorLeft | platform::kAnchorRight | platform::kAnchorBottom},
    {159, 124, 137, 25, platform::kAnchorBottom},
};

// Everything the frame needs to be this program; main hands it to
// RunProgram.
extern const ProgramProfile DovremikProfile;
