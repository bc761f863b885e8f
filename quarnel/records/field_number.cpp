/*
 * Reads a numeric field's bytes whole as a plain number, and writes such a number back as text.
 */
#include "quarnel/records/field_number.h"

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
