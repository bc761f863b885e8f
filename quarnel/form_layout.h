// The second program's form layout.
#pragma once
#include "platform/front_end.h"

// The program's form: fixed border, client area and controls in pixels; the
// paint box of the progress strip sits where the other program has its bar.
inline constexpr platform::FormLayout QuarnelLayout = {
    447, 147, true, 300, 100,
    {8, 8, 433, 71, platform::kAnchorAll},
    {8, 90, 432, 17, platform::kAnchorLeft | platform::kAnchorRight | platform::kAnchorBottom},
    {170, 116, 104, 25, platform::kAnchorBottom},
};
