#include "dovremik/codec/field_number.h"

#include <charconv>
#include <cmath>

namespace {

// What a field may hold around its number: blanks, and the NULs that some
// tools fill an empty field with.
bool IsBlank(char c) { return c == ' ' || c == '\0' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a plain number.
struct PlainNumber {
  char sign = 0;               // '+', '-' or 0
  std::string_view integer;    // digits before the '.'
  std::string_view fraction;   // digits after it
  std::string_view unsignedText;
};

bool SplitNumber(std::string_view text, PlainNumber* number) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  text = text.substr(first, last - first);
  *number = PlainNumber{};
  if (text.empty()) return true;
  if (text[0] == '+' || text[0] == '-') {
    number->sign = text[0];
    text.remove_prefix(1);
  }
  number->unsignedText = text;
  size_t point = text.find('.');
  number->integer = text.substr(0, point);
  if (point != std::string_view::npos) number->fraction = text.substr(point + 1);
  for (std::string_view digits : {number->integer, number->fraction})
    for (char c : digits)
      if (!IsDigit(c)) return false;
  return !number->integer.empty() || !number->fraction.empty();
}

}  // namespace

bool NumberText(std::string_view text, double* value) {
  PlainNumber number;
  if (!SplitNumber(text, &number)) return false;
  double v = 0;
  const std::string_view digits = number.unsignedText;
  if (!digits.empty()) {
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v,
                                        std::chars_format::fixed);
    (void)end;
    // Past a double's range: too large for any register field, or as good as 0.
    if (error == std::errc::result_out_of_range)
      v = number.integer.find_first_not_of('0') != std::string_view::npos ? HUGE_VAL : 0.0;
  }
  *value = number.sign == '-' ? -v : v;
  return true;
}

bool WholeNumberText(std::string_view text, int32_t* value) {
  PlainNumber number;
  if (!SplitNumber(text, &number)) return false;
  uint32_t v = 0;
  for (char c : number.integer) v = v * 10u + static_cast<uint32_t>(c - '0');
  if (number.sign == '-') v = 0u - v;
  *value = static_cast<int32_t>(v);
  return true;
}

bool EanDigits(std::string_view text, std::string* digits) {
  PlainNumber number;
  if (!SplitNumber(text, &number) || number.sign != 0) return false;
  if (number.fraction.find_first_not_of('0') != std::string_view::npos) return false;
  size_t significant = number.integer.find_first_not_of('0');
  digits->assign(significant == std::string_view::npos ? std::string_view{} : number.integer.substr(significant));
  return true;
}
