#include "dovremik/packet.h"

CComPort ComPort{PortFlavour::Dovremik};
