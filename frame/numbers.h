// Numbers in texts: arguments, settings values, fields of register replies.
#pragma once
#include <cstdint>
#include <string_view>

// The decimal value at the start of text (blanks and a sign allowed), as
// atol takes it but held to 32 bits instead of wrapping; 0 when none.
int32_t TextToInt32(const char* text);

// The decimal value at the start of text, reading at most n characters
// (leading blanks and a sign as the C library's conversion takes them).
long DecimalValue(const char* text, int n);

// A number written plainly, as a table's numeric field or a text file's
// column holds one: blanks (or the NULs some tools fill a field with)
// around it, one '+' or '-', digits with at most one '.' among them.
struct PlainNumber {
  char sign = 0;               // '+', '-' or 0
  bool point = false;          // the text has a '.'
  std::string_view whole;      // the digits before the '.'
  std::string_view fraction;   // the digits after it
};

// False for any other text: a comma, an exponent, the '*' marks of a value
// that did not fit, letters, blanks between digits, a sign or a point
// without digits.  A blank text is 0: true, with no digits.
bool SplitPlainNumber(std::string_view text, PlainNumber& number);

// A '-' before digits that are not all zeros: -0 is zero.
bool IsBelowZero(const PlainNumber& number);

// A decimal other than '0' after the first `decimals`: the number holds
// more than that many decimals can carry.
bool HasDecimalsBeyond(const PlainNumber& number, int decimals);

// The number's value, read from all of its digits however many there are;
// past a double's range, HUGE_VAL (or 0 for digits that are all zeros).
double PlainNumberValue(const PlainNumber& number);
