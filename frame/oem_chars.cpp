#include "frame/oem_chars.h"

#include "platform/codepage.h"

unsigned char ToOemChar(unsigned char c) { return Cp1250ToCp852(c); }

unsigned char FromOemChar(unsigned char c) { return Cp852ToCp1250(c); }

bool KnownCodePage(long value) {
  if (value < 0) value = -value;
  return value == 0 || value == 852 || value == 895 || value == 1250;
}
