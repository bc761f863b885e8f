// The second program's register line: its speeds, and opening its port.
#pragma once
#include <cstdint>

// Line speeds by the register line's rate code digit.
inline constexpr uint32_t BaudRateCodes[] = {9600, 4800, 2400, 1200, 600, 300, 150, 19200, 38400};

// Sets up the table context for the job and opens the register's port from
// the register line: 0, 202 (port outside 1..99 or it does not open), 203
// (a rate that is not one of BaudRateCodes) or 204 (CODEPAGE other than 0,
// 852, 895 or 1250, the sign ignored; the port is open then).
int OpenRegisterPort();
