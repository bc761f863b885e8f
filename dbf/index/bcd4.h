// 12-byte decimal index keys: made from texts and doubles, and compared.
#pragma once

// Decimal keys: 12 bytes that order like the numbers they stand for (an
// exponent byte, sign and digit count, then 20 digits in half bytes).
void conv4text_to_bcd(char* key, const char* text, int length);
// 15 significant digits of the value.
void conv4double_to_bcd(char* key, double value);
// Negative, 0 or positive as the number of a is below, equal to or above b's.
int conv4bcd_compare(const char* a, const char* b);
