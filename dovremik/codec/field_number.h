// Numbers in the numeric fields of a table that goes to the register.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A numeric field's text read whole: one plain number (an optional sign,
// digits with at most one '.') with nothing but blanks or NULs around it,
// however wide the field.  A blank text is 0.  False for any other text.
bool NumberText(std::string_view text, double* value);

// The same, as a whole number: false also for a fraction other than zeros
// and for a value outside 32 bits.
bool WholeNumberText(std::string_view text, int32_t* value);

// An EAN code: the text's number without sign and without a fraction other
// than zeros, as its decimal digits without leading zeros ("" for 0).
// False for any other text.
bool EanDigits(std::string_view text, std::string* digits);

// A flag field's digits: the text's whole number without sign and without
// a fraction other than zeros, its digits as written (leading zeros kept)
// right-aligned in the text's width, as a right-aligned field of that width
// holds them.  False for any other text.
bool FlagDigits(std::string_view text, std::string* digits);
