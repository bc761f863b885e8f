#include "quarnel/records/field_number.h"

#include "dbf/field4.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Tables written by other tools pad with NULs as well as blanks.
bool IsPad(char c) { return c == ' ' || c == '\0'; }

}  // namespace

bool ReadNumberText(const char* text, int length, FieldNumber& number) {
  number = FieldNumber{};
  int i = 0;
  while (i < length && IsPad(text[i])) ++i;
  if (i == length) return true;
  const bool sign = text[i] == '+' || text[i] == '-';
  if (sign) number.negative = text[i++] == '-';
  for (; i < length && IsDigit(text[i]); ++i) number.whole += text[i];
  if (i < length && text[i] == '.') {
    number.point = true;
    for (++i; i < length && IsDigit(text[i]); ++i) number.fraction += text[i];
  }
  while (i < length && IsPad(text[i])) ++i;
  return i == length && !(number.whole.empty() && number.fraction.empty());
}

bool ReadFieldNumber(db4field* field, FieldNumber& number) {
  return ReadNumberText(fld4bytes(field), fld4width(field), number);
}

std::string NumberText(const FieldNumber& number) {
  std::string text = number.negative ? "-" : "";
  text += number.whole;
  if (number.point) text += "." + number.fraction;
  return text;
}
