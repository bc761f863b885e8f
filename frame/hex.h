// Hexadecimal digits to and from numbers and byte strings.
#pragma once

// Value of the hexadecimal digits at the start of text (after blanks), at
// most maxChars characters counted with the blanks; only the last 8 digits
// count.  0 when there is no digit.
int HexToInt(const char* text, int maxChars);

// The two programs write their hex digits in different case.
enum class HexCase { Upper, Lower };

// 2 * count hex digits of the bytes, no terminating NUL.
void BytesToHex(char* out, const unsigned char* bytes, int count, HexCase letters = HexCase::Upper);

// count bytes from the hex digits of text, aligned to the right: the last
// character is the low half of the last byte; missing digits are 0, a
// character that is not a digit counts as 0.
void HexToBytes(unsigned char* out, int count, const char* text);
