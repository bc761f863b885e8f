// Decimal keys of index tags.
//   byte 0     exponent: 52 + integer digits, or 52 - zeros after the point
//   byte 1     bit 7 sign, bits 2-6 significant digits (0 to 20), bit 0 set
//   bytes 2-11 the digits, two per byte, high half first
#include "dbf/index/bcd4.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr int key_digits = 20;
constexpr unsigned char sign_bit = 0x80;
constexpr int exponent_base = 52;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void conv4text_to_bcd(char* key, const char* text, int length) {
  auto* out = reinterpret_cast<unsigned char*>(key);
  std::memset(out, 0, 12);
  int i = 0;
  auto at = [&](int k) { return k < length ? text[k] : '\0'; };
  while (at(i) == ' ') ++i;
  if (at(i) == '-') {
    out[1] = sign_bit;
    ++i;
  } else if (at(i) == '+') {
    ++i;
  }
  while (at(i) == ' ' || at(i) == '0') ++i;

  int exponent = exponent_base;
  bool fraction = false;
  if (at(i) == '.') {
    fraction = true;
    ++i;
    while (at(i) == '0') {
      --exponent;
      ++i;
    }
  }
  int stored = 0;
  int trailing_zeros = 0;
  for (; i < length; ++i) {
    const char c = text[i];
    if (c == '.' && !fraction) {
      fraction = true;
      continue;
    }
    if (!is_digit(c) || stored == key_digits) break;
    const auto digit = static_cast<unsigned char>(c - '0');
    out[2 + stored / 2] |= stored % 2 == 0 ? static_cast<unsigned char>(digit << 4) : digit;
    ++stored;
    if (!fraction) ++exponent;
    trailing_zeros = digit == 0 ? trailing_zeros + 1 : 0;
  }
  // Numbers below about 1e-52 would wrap the byte and sort above the
  // largest ones: they keep the lowest exponent instead.
  out[0] = static_cast<unsigned char>(exponent < 0 ? 0 : exponent);
  const int significant = stored - trailing_zeros;
  out[1] = static_cast<unsigned char>((out[1] & sign_bit) | (significant << 2) | 1);
  if (significant == 0) out[1] &= static_cast<unsigned char>(~sign_bit);
}

void conv4double_to_bcd(char* key, double value) {
  // Zero (of either sign) and what is no number get the key of the text 0.
  if (value == 0.0 || std::isnan(value)) {
    conv4text_to_bcd(key, "0", 1);
    return;
  }
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
  // 15 significant digits: d.dddddddddddddde±x.
  char scientific[32];
  std::snprintf(scientific, sizeof scientific, "%.14e", std::fabs(value));
  std::string digits;
  digits += scientific[0];
  digits.append(scientific + 2, 14);
  const int point = std::atoi(std::strchr(scientific, 'e') + 1) + 1;

  std::string text = value < 0 ? "-" : "";
  if (point <= 0) {
    text += '.';
    text.append(static_cast<size_t>(-point), '0');
    text += digits;
  } else if (point >= 15) {
    text += digits;
    text.append(static_cast<size_t>(point - 15), '0');
  } else {
    text += digits.substr(0, static_cast<size_t>(point));
    text += '.';
    text += digits.substr(static_cast<size_t>(point));
  }
  conv4text_to_bcd(key, text.data(), static_cast<int>(text.size()));
}

int conv4bcd_compare(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  const bool x_negative = (x[1] & sign_bit) != 0;
  const bool y_negative = (y[1] & sign_bit) != 0;
  if (x_negative != y_negative) return x_negative ? -1 : 1;

  // A key from elsewhere may claim more digits than it holds.
  const int x_count = std::min((x[1] >> 2) & 0x1F, key_digits);
  const int y_count = std::min((y[1] >> 2) & 0x1F, key_digits);
  const int x_exponent = x_count == 0 ? 0 : x[0];
  const int y_exponent = y_count == 0 ? 0 : y[0];
  int magnitude = x_exponent - y_exponent;
  if (magnitude == 0) {
    const int count = x_count > y_count ? x_count : y_count;
    magnitude = std::memcmp(x + 2, y + 2, static_cast<size_t>((count + 1) / 2));
  }
  return x_negative ? -magnitude : magnitude;
}
