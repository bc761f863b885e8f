// A table field's text read whole as a number, before any of it goes to the register.
#pragma once
#include <string>

struct db4field;

// The number a field's text holds: blanks (or NULs) around it, one sign
// ('+' or '-'), digits with at most one point.  A blank text is 0.
struct FieldNumber {
  bool negative = false;
  bool point = false;     // the text has a decimal point
  std::string whole;      // the digits before the point, as written
  std::string fraction;   // the digits after it
};

// False when the text is anything else: a comma, an exponent, the '*' marks
// of a value that did not fit, letters, blanks between the digits, a sign or
// a point without digits.
bool ReadFieldNumber(db4field* field, FieldNumber& number);
bool ReadNumberText(const char* text, int length, FieldNumber& number);

// The number written plainly: '-' for a negative one, the digits and the
// point as the field has them; no blanks, no '+'.
std::string NumberText(const FieldNumber& number);
