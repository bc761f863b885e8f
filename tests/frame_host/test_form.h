#pragma once
// The form of the frame's test program: a memo over the whole width, a bar
// under it and a button centred at the bottom, anchored as the programs'
// forms are.
#include "platform/front_end.h"

inline constexpr platform::FormLayout kTestFormLayout = {
    458, 162, false, 0, 0,
    {8, 8, 446, 85, platform::kAnchorAll},
    {8, 100, 446, 17, platform::kAnchorLeft | platform::kAnchorRight | platform::kAnchorBottom},
    {159, 124, 137, 25, platform::kAnchorBottom},
};
