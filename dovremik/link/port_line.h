// The first program's register line: its speeds and result codes, and opening its port.
#pragma once
#include <cstdint>

#include "frame/register_line.h"

// Line speed by rate code 0..5: the only speeds a register line may give.
inline constexpr uint32_t BaudRateCodes[6] = {1200, 2400, 4800, 9600, 19200, 38400};

// The register line's speeds and what a line that does not hold ends with.
inline constexpr RegisterLineRules RegisterLineCodes{BaudRateCodes, 233, 234};

// Table library context, then the port of the register line: 0, 211, 233,
// 234 or 235.
int OpenRegisterPort();
