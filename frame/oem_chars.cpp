/*
 * Maps characters between 1250 and 852 through the platform tables and reads CODEPAGE values by
 * magnitude, so -852 picks the same page as 852.
 */
#include "frame/oem_chars.h"

#include "platform/codepage.h"

unsigned char ToOemChar(unsigned char c) { return Cp1250ToCp852(c); }

unsigned char FromOemChar(unsigned char c) { return Cp852ToCp1250(c); }

// Widening before negating keeps LONG_MIN from overflowing.
int64_t CodePageOf(long value) { return value < 0 ? -int64_t{value} : int64_t{value}; }

bool KnownCodePage(long value) {
  const int64_t page = CodePageOf(value);
  return page == 0 || page == 852 || page == 895 || page == 1250;
}

uint8_t LetterInCodePage(long codePage, uint8_t cp852, uint8_t cp895, uint8_t otherwise) {
  switch (CodePageOf(codePage)) {
    case 852:
      return cp852;
    case 895:
      return cp895;
    case 1250:
      return FromOemChar(cp852);
    default:
      return otherwise;
  }
}
