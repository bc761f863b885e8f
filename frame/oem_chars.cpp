#include "frame/oem_chars.h"

#include "platform/codepage.h"

unsigned char ToOemChar(unsigned char c) { return Cp1250ToCp852(c); }

unsigned char FromOemChar(unsigned char c) { return Cp852ToCp1250(c); }
