// Number and text conversions: parsing, fixed-width formatting, trimming, casing, pictures.
#pragma once
#include <cstdint>

// Number texts are always plain: '.' as the decimal point, no thousands
// separators, no exponent on output, whatever the user's locale.

// The first `length` characters (at most 49) read as a decimal number:
// leading white space, sign, digits with an optional '.', optional exponent.
// Nothing readable gives 0; no inf, nan or hexadecimal forms.
double conv4text_to_double(const char* text, int length);
int conv4text_to_double_ref(const char* text, int length, double* result);

// The first `length` characters (at most 127): white space, sign, digits.
// Wraps to 32 bits on overflow; nothing readable gives 0.
int32_t conv4text_to_long(const char* text, int length);
int32_t conv4text_to_int(const char* text, int length);

// Exactly `width` characters, no NUL; a width of 0 or less writes nothing.
// A value that does not fit (or is not finite) becomes all '*'.
void conv4double_to_text(double value, char* out, int width, int decimals);
// Positive width: right-justified with blanks; negative: |width| places
// with leading zeros.
void conv4long_to_text(int32_t value, char* out, int width);

// Double to a 32-bit integer, cut toward zero and held at the ends of the
// range; NaN gives 0.
int32_t conv4double_to_long(double value);

void conv4trim(char* text, int size);
// Casing of code page 1250, accented letters included.
void conv4upper(char* text);
void conv4lower(char* text);
char conv4upper_char(char c);
char conv4lower_char(char c);

// Copies picture into out and puts the characters of source where picture
// has the matching letters (runs of equal letters in `letters`).
void conv4map_picture(char* out, const char* source, const char* picture, const char* letters);
