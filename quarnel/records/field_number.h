// A table field's text read whole as a number, before any of it goes to the register.
#pragma once
#include <string>

#include "frame/numbers.h"

struct db4field;

// A numeric field's text read whole (see PlainNumber): false when the text
// is no number, as a comma, an exponent, the '*' marks of a value that did
// not fit or letters make it.  The parts point into the field's bytes.
bool ReadFieldNumber(db4field* field, PlainNumber& number);

// The number written plainly: '-' for a negative one, the digits and the
// point as the field has them; no blanks, no '+'.
std::string NumberText(const PlainNumber& number);
