/*
 * Parses the text of a numeric table field into a register value: a real number, a 32-bit whole
 * number, EAN digits, or flag digits. Each function first splits the text with SplitPlainNumber,
 * then adds its own checks and output form.
 */
#include "dovremik/codec/field_number.h"

#include "frame/numbers.h"

bool NumberText(std::string_view text, double* value) {
  PlainNumber number;
  if (!SplitPlainNumber(text, number)) return false;
  *value = PlainNumberValue(number);
  return true;
}

bool WholeNumberText(std::string_view text, int32_t* value) {
  PlainNumber number;
  if (!SplitPlainNumber(text, number)) return false;
  if (HasDecimalsBeyond(number, 0)) return false;
  // The magnitude may reach 2^31 so that -2147483648 passes. The loop stops as soon as it is
  // exceeded, so a long digit run cannot overflow v.
  constexpr int64_t Limit = int64_t{1} << 31;
  int64_t v = 0;
  for (char c : number.whole) {
    v = v * 10 + (c - '0');
    if (v > Limit) return false;
  }
  if (number.sign == '-') v = -v;
  // After the sign is applied, only a positive 2147483648 remains at or above Limit. For example,
  // "-2147483648" is accepted and "2147483648" is refused.
  if (v >= Limit) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

bool EanDigits(std::string_view text, std::string* digits) {
  PlainNumber number;
  if (!SplitPlainNumber(text, number) || number.sign != 0) return false;
  if (HasDecimalsBeyond(number, 0)) return false;
  size_t significant = number.whole.find_first_not_of('0');
  digits->assign(significant == std::string_view::npos ? std::string_view{} : number.whole.substr(significant));
  return true;
}

bool FlagDigits(std::string_view text, std::string* digits) {
  PlainNumber number;
  if (!SplitPlainNumber(text, number) || number.sign != 0) return false;
  if (HasDecimalsBeyond(number, 0)) return false;
  // The padding is the text width minus the digit count. For example, a 4-wide " 012" gives "
  // 012", and "12  " gives "  12".
  digits->assign(text.size() - number.whole.size(), ' ');
  digits->append(number.whole);
  return true;
}
