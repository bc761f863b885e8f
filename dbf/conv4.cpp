#include "dbf/conv4.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// How many of the first `limit` characters the scanners may look at.  A NUL
// ends the text too, but none of them reads past one: it is neither white
// space, sign, digit, point nor exponent letter.
int scan_limit(const char* text, int length, int limit) {
  if (text == nullptr || length <= 0) return 0;
  return std::min(length, limit);
}

// Powers of ten that a double holds exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double conv4text_to_double(const char* text, int length) {
  const int n = scan_limit(text, length, 49);
  int i = 0;
  while (i < n && is_space(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // Mantissa: digits with at most one '.', at least one digit.  The place
  // of the first significant digit decides the rare value that lies past
  // the range of a double.
  const int start = i;
  int digits = 0;
  int integer_digits = 0;
  int first_significant = -1;
  bool point = false;
  uint64_t mantissa = 0;  // the digits as one integer while 19 of them fit
  for (; i < n; ++i) {
    if (is_digit(text[i])) {
      if (first_significant < 0 && text[i] != '0') first_significant = digits;
      if (digits < 19) mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
      ++digits;
      if (!point) ++integer_digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return 0.0;
  // Decimal places of the first significant digit before (> 0) or after the point.
  const int magnitude = integer_digits - first_significant;
  int end = i;

  // Exponent only when at least one digit follows.
  long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    int j = i + 1;
    bool exp_negative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) exp_negative = text[j++] == '-';
    if (j < n && is_digit(text[j])) {
      for (; j < n && is_digit(text[j]); ++j)
        if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
      if (exp_negative) exponent = -exponent;
      end = j;
    }
  }

  // The common field text: an integer and a power of ten that are both
  // exact in a double give the correctly rounded quotient, the same value
  // as the full conversion below.
  const int places = digits - integer_digits;
  if (end == i && digits <= 19 && mantissa <= (uint64_t{1} << 53) && places <= 22) {
    const double value = static_cast<double>(mantissa) / exact_powers_of_ten[places];
    return negative ? -value : value;
  }

  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(text + start, text + end, value, std::chars_format::general);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    value = first_significant >= 0 && magnitude + exponent > 0 ? HUGE_VAL : 0.0;
  } else if (ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

int conv4text_to_double_ref(const char* text, int length, double* result) {
  *result = conv4text_to_double(text, length);
  return 0;
}

int32_t conv4text_to_long(const char* text, int length) {
  const int n = scan_limit(text, length, 127);
  int i = 0;
  while (i < n && is_space(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Unsigned arithmetic wraps like the 32-bit result is meant to.
  uint32_t value = 0;
  for (; i < n && is_digit(text[i]); ++i) value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int32_t conv4text_to_int(const char* text, int length) { return conv4text_to_long(text, length); }

int32_t conv4double_to_long(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

void conv4double_to_text(double value, char* out, int width, int decimals) {
  if (width <= 0) return;
  std::memset(out, '0', static_cast<size_t>(width));
  if (!std::isfinite(value)) {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }

  int d = 0;
  int p = width;
  if (decimals > 0) {
    d = std::min({decimals, 15, width - 1});
    p = width - d - 1;
  }

  // Exact decimal expansion rounded to d places, ties to even.
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::fixed, d);
  if (ec != std::errc()) {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }
  const std::string text(buffer, end);
  const size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));

  // e: integer digits, or minus the zeros after the point for a value below 1.
  int e = static_cast<int>(whole.size());
  if (e == 0) {
    const size_t nonzero = fraction.find_first_not_of('0');
    e = nonzero == std::string::npos ? 0 : -static_cast<int>(nonzero);
  }
  const bool negative = value < 0;
  const int s = e > 0 ? p - e - 1 : (p == 1 ? 0 : p - 2);

  if (p < e || (negative && s < 0)) {
    std::memset(out, '*', static_cast<size_t>(width));
    return;
  }
  if (e > 0) {
    std::memset(out, ' ', static_cast<size_t>(p - e));
    std::memcpy(out + p - e, whole.data(), whole.size());
  } else if (p > 0) {
    std::memset(out, ' ', static_cast<size_t>(p - 1));
  }
  if (negative) out[s] = '-';
  if (decimals > 0) {
    out[p] = '.';
    std::memcpy(out + p + 1, fraction.data(), std::min(fraction.size(), static_cast<size_t>(d)));
  }
}

void conv4long_to_text(int32_t value, char* out, int width) {
  if (width == 0) return;
  const int64_t places = width < 0 ? -static_cast<int64_t>(width) : width;
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;

  for (int64_t i = places - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (magnitude != 0) {
    std::memset(out, '*', static_cast<size_t>(places));
    return;
  }
  int64_t first_digit = 0;
  if (width > 0) {
    while (first_digit < places - 1 && out[first_digit] == '0') out[first_digit++] = ' ';
  }
  if (value < 0) {
    if (out[0] != ' ')
      std::memset(out, '*', static_cast<size_t>(places));
    else
      out[first_digit - 1] = '-';
  }
}

void conv4trim(char* text, int size) {
  if (size <= 0) return;
  const void* nul = std::memchr(text, 0, static_cast<size_t>(size));
  int end = nul ? static_cast<int>(static_cast<char*>(const_cast<void*>(nul)) - text) : size - 1;
  text[end] = '\0';
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) text[--end] = '\0';
}

namespace {

// Upper and lower case pairs of code page 1250 beyond ASCII.
struct case_pair {
  unsigned char upper;
  unsigned char lower;
};
constexpr case_pair cp1250_pairs[] = {
    {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
    {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE},
};

}  // namespace

char conv4upper_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
  for (const case_pair& pair : cp1250_pairs)
    if (pair.lower == u) return static_cast<char>(pair.upper);
  return c;
}

char conv4lower_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  for (const case_pair& pair : cp1250_pairs)
    if (pair.upper == u) return static_cast<char>(pair.lower);
  return c;
}

void conv4upper(char* text) {
  for (; *text != '\0'; ++text) *text = conv4upper_char(*text);
}

void conv4lower(char* text) {
  for (; *text != '\0'; ++text) *text = conv4lower_char(*text);
}

void conv4map_picture(char* out, const char* source, const char* picture, const char* letters) {
  const size_t picture_length = std::strlen(picture);
  std::memcpy(out, picture, picture_length + 1);
  size_t i = 0;
  while (letters[i] != '\0' && source[i] != '\0') {
    const char letter = letters[i];
    const char* place = std::strchr(picture, letter);
    if (place == nullptr) {
      while (letters[i] == letter && source[i] != '\0') ++i;
      continue;
    }
    size_t q = static_cast<size_t>(place - picture);
    out[q] = source[i++];
    // Further characters of the run while the picture's run goes on.
    while (letters[i] == letter && source[i] != '\0') {
      if (q + 1 < picture_length && picture[q + 1] == letter) out[++q] = source[i];
      else q = picture_length;  // the picture's run ended: drop the rest
      ++i;
    }
  }
}
