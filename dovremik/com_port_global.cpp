#include "dovremik/packet.h"

// Every rate the port object knows, a 2048-byte buffer, names "COMn".
CComPort ComPort{kStandardPortTraits};
