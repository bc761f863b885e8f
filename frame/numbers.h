// Numbers in texts: arguments, settings values, fields of register replies.
#pragma once
#include <cstdint>

// The decimal value at the start of text (blanks and a sign allowed), as
// atol takes it but held to 32 bits instead of wrapping; 0 when none.
int32_t TextToInt32(const char* text);

// The decimal value at the start of text, reading at most n characters
// (leading blanks and a sign as the C library's conversion takes them).
long DecimalValue(const char* text, int n);
