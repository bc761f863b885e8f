/*
 * Converts between hexadecimal text and integers or byte arrays, with DigitValue accepting either
 * letter case.
 */
#include "frame/hex.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

int DigitValue(char c) {
  const int u = std::toupper(static_cast<unsigned char>(c));
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

}  // namespace

int HexToInt(const char* text, int maxChars) {
  if (!text) return 0;
  while (maxChars > 0 && *text == ' ') {
    ++text;
    --maxChars;
  }
  uint32_t result = 0;
  for (; maxChars > 0; --maxChars, ++text) {
    const int digit = DigitValue(*text);
    if (digit < 0) break;
    // result wraps modulo 2^32, which is why only the last 8 digits count.
    result = result * 16 + static_cast<uint32_t>(digit);
  }
  return static_cast<int>(result);
}

void BytesToHex(char* out, const unsigned char* bytes, int count, HexCase letters) {
  const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  for (int i = 0; i < count; ++i) {
    *out++ = digits[bytes[i] >> 4];
    *out++ = digits[bytes[i] & 0x0F];
  }
}

void HexToBytes(unsigned char* out, int count, const char* text) {
  if (count <= 0) return;
  // Zeroed first, because digits are ORed in and short text leaves the leading bytes 0.
  std::memset(out, 0, static_cast<size_t>(count));
  if (!text) return;
  size_t position = std::strlen(text);
  const size_t digits = static_cast<size_t>(count) * 2;
  for (size_t taken = 0; taken < digits && position > 0; ++taken) {
    const int digit = DigitValue(text[--position]);
    const unsigned char value = static_cast<unsigned char>(digit < 0 ? 0 : digit);
    // Filling runs from the text's end: "ABC" into 2 bytes gives 0x0A, 0xBC, as C and B fill the
    // last byte and A the low half of the first.
    unsigned char& byte = out[count - 1 - static_cast<int>(taken / 2)];
    byte |= (taken % 2 == 0) ? value : static_cast<unsigned char>(value << 4);
  }
}
