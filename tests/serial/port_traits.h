#pragma once
#include "serial/com_port.h"

// The port object's two configurations in use: every rate, 2048 bytes,
// names COMn; and the first nine rates (110 to 38400), 1024 bytes, names
// that carry the device prefix.
inline constexpr PortTraits kWidePort = kStandardPortTraits;
inline constexpr int kNineRates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
inline constexpr PortTraits kNarrowPort{kNineRates, 1024, true};
