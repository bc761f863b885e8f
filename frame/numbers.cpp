/*
 * Converts decimal texts to numbers. Two integer readers clamp their results. A strict splitter
 * cuts plain numbers into string views of the caller's text, which are then tested for sign and
 * excess decimals or turned into a double.
 */
#include "frame/numbers.h"

#include <algorithm>
#include <string>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

int32_t TextToInt32(const char* text) {
  // strtoll saturates at the 64-bit limits, so any value outside int32 lands on the matching
  // bound; a text without digits gives 0.
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

long DecimalValue(const char* text, int n) {
  int i = 0;
  while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  // Reading stops once the value reaches 100000000, so '1234567890' yields 123456789 and the long
  // cannot overflow.
  for (; i < n && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

namespace {

bool IsPad(char c) { return c == ' ' || c == '\0' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllZeros(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

std::string_view Digits(std::string_view& text) {
  size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  std::string_view digits = text.substr(0, n);
  text.remove_prefix(n);
  return digits;
}

}  // namespace

bool SplitPlainNumber(std::string_view text, PlainNumber& number) {
  number = PlainNumber{};
  while (!text.empty() && IsPad(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsPad(text.back())) text.remove_suffix(1);
  // A blank text succeeds with no digits, while a lone sign or point fails at the final check.
  if (text.empty()) return true;
  if (text[0] == '+' || text[0] == '-') {
    number.sign = text[0];
    text.remove_prefix(1);
  }
  number.whole = Digits(text);
  if (!text.empty() && text[0] == '.') {
    number.point = true;
    text.remove_prefix(1);
    number.fraction = Digits(text);
  }
  return text.empty() && !(number.whole.empty() && number.fraction.empty());
}

bool IsBelowZero(const PlainNumber& number) {
  return number.sign == '-' && !(AllZeros(number.whole) && AllZeros(number.fraction));
}

bool HasDecimalsBeyond(const PlainNumber& number, int decimals) {
  const size_t kept = static_cast<size_t>(std::max(decimals, 0));
  // Example: fraction '2500' with 2 decimals checks '00' and gives false; '2501' gives true.
  return kept < number.fraction.size() && !AllZeros(number.fraction.substr(kept));
}

double PlainNumberValue(const PlainNumber& number) {
  const std::string digits = std::string(number.whole) + "." + std::string(number.fraction);
  double v = 0;
  // A blank text joins to '.' alone, which from_chars cannot read, so v stays 0.
  if (digits != ".") {
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
    // On a range error the value is settled here: digits with a nonzero whole part overflowed and
    // become HUGE_VAL, and only-fraction digits underflowed to 0.
    if (result.ec == std::errc::result_out_of_range) v = AllZeros(number.whole) ? 0.0 : HUGE_VAL;
  }
  return number.sign == '-' ? -v : v;
}
