#include "quarnel/records/field_number.h"

#include <algorithm>

#include "dbf/field4.h"

bool ReadFieldNumber(db4field* field, PlainNumber& number) {
  return SplitPlainNumber(std::string_view(fld4bytes(field), static_cast<size_t>(fld4width(field))), number);
}

std::string NumberText(const PlainNumber& number) {
  std::string text = number.sign == '-' ? "-" : "";
  text += number.whole;
  if (number.point) {
    text += '.';
    text += number.fraction;
  }
  return text;
}

namespace {

bool AllZeros(std::string_view digits) { return digits.find_first_not_of('0') == std::string_view::npos; }

}  // namespace

bool IsBelowZero(const PlainNumber& number) {
  return number.sign == '-' && !(AllZeros(number.whole) && AllZeros(number.fraction));
}

bool HasDecimalsBeyond(const PlainNumber& number, int decimals) {
  const size_t kept = static_cast<size_t>(std::max(decimals, 0));
  return kept < number.fraction.size() && !AllZeros(number.fraction.substr(kept));
}
