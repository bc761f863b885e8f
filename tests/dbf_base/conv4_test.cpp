/*
 * Checks the number, text and picture conversions against tables of worked cases. The two number
 * writers write into a buffer with a '#' guard on each side, so any byte written past the given
 * width changes a guard. The readers get explicit lengths, some of which cover an embedded NUL, to
 * show where reading stops. One test switches to a decimal-comma locale to show that reading
 * ignores it.
 */
#include "dbf/conv4.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The buffer is the width plus two guards; a width of zero or less leaves only the guards. The
// result is the text between the guards, so the writer must add no terminating NUL.
std::string double_text(double value, int width, int decimals) {
  std::string out(static_cast<size_t>(width > 0 ? width : 0) + 2, '#');
  conv4double_to_text(value, out.data() + 1, width, decimals);
  EXPECT_EQ(out.front(), '#');
  EXPECT_EQ(out.back(), '#');
  return out.substr(1, out.size() - 2);
}

// A negative width asks for zero padding, so the field is its absolute size. The guard right after
// the field must stay '#'.
std::string long_text(int32_t value, int width) {
  const size_t places = static_cast<size_t>(width < 0 ? -width : width);
  std::string out(places + 2, '#');
  conv4long_to_text(value, out.data() + 1, width);
  EXPECT_EQ(out.front(), '#');
  EXPECT_EQ(out.back(), '#');
  return out.substr(1, places);
}

TEST(BaseDoubleToText, WorkedValues) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {3.14159, 6, 2, "  3.14"}, {-3.14159, 6, 2, " -3.14"}, {0.05, 6, 2, "  0.05"},
      {-0.05, 5, 2, "-0.05"},    {-0.05, 4, 2, "-.05"},      {0.5, 3, 2, ".50"},
      {-0.5, 3, 2, "***"},       {0, 6, 2, "  0.00"},        {123.456, 5, 0, "  123"},
      {99.999, 6, 2, "100.00"},  {99.999, 5, 2, "*****"},    {1234.5, 6, 2, "******"},
      {-5, 2, 0, "-5"},          {-5, 1, 0, "*"},            {42, 6, 2, " 42.00"},
      {7, 4, 3, "****"},
      // Ties go to the even digit; the exact binary value decides the rest.
      {0.125, 5, 2, " 0.12"},    {0.375, 5, 2, " 0.38"},     {2.5, 3, 0, "  2"},
      {3.5, 3, 0, "  4"},        {2.675, 5, 2, " 2.67"},
      // Decimals are held to 15 and to the width.
      {1.0 / 3, 18, 20, " 0.333333333333333"}, {0.25, 1, 2, "."},
      {-0.001, 6, 2, " -0.00"},  {1e100, 8, 2, "********"}, {12, 2, 0, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.width) + " " + std::to_string(c.decimals));
    EXPECT_EQ(double_text(c.value, c.width, c.decimals), c.text);
  }
}

// Infinities and NaN fill the width with stars, and a width of zero or less writes nothing.
TEST(BaseDoubleToText, NonFiniteIsStarsAndNoWidthWritesNothing) {
  for (double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(double_text(value, 5, 2), "*****");
  EXPECT_EQ(double_text(5, 0, 2), "");
  EXPECT_EQ(double_text(5, -3, 2), "");
}

// A negative width pads with zeros and leaves no place for a sign, so any negative value there
// becomes stars. INT32_MIN needs 11 places, so it is stars in 10.
TEST(BaseLongToText, WorkedValues) {
  struct Case {
    int32_t value;
    int width;
    const char* text;
  } cases[] = {
      {42, 5, "   42"}, {-42, 5, "  -42"}, {42, -5, "00042"}, {-42, -5, "*****"}, {0, 3, "  0"},
      {0, -3, "000"},   {123, 2, "**"},    {-123, 3, "***"},   {-920, 4, "-920"},  {-10, 4, " -10"},
      {7, -2, "07"},    {INT32_MIN, 11, "-2147483648"},        {INT32_MIN, 12, " -2147483648"},
      {INT32_MAX, -10, "2147483647"},      {INT32_MIN, 10, "**********"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.width));
    EXPECT_EQ(long_text(c.value, c.width), c.text);
  }
}

// Reading skips leading whitespace, takes one optional sign and stops at the first non-digit or at
// the length. "123" read with length 2 gives 12. The value wraps to 32 bits, so 4294967297, which
// is 2^32 + 1, reads as 1.
TEST(BaseTextToNumber, WholeNumbers) {
  struct Case {
    const char* text;
    int length;
    int32_t value;
  } cases[] = {
      {"  -12ab", 7, -12}, {"123", 2, 12}, {"+7", 2, 7}, {"", 0, 0}, {"abc", 3, 0}, {"-", 1, 0},
      {"2147483647", 10, INT32_MAX}, {"-2147483648", 11, INT32_MIN},
      {"2147483648", 10, INT32_MIN},  // wraps to 32 bits
      {"4294967297", 10, 1}, {"12\0" "34", 5, 12}, {" \t\n9", 4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(conv4text_to_long(c.text, c.length), c.value);
    EXPECT_EQ(conv4text_to_int(c.text, c.length), c.value);
  }
  // Only the first 127 characters count.
  const std::string long_text = std::string(126, ' ') + "45";
  // After 126 spaces the 127-character window ends right after the '4', so only 4 is read.
  EXPECT_EQ(conv4text_to_long(long_text.c_str(), static_cast<int>(long_text.size())), 4);
}

// If the locale is not installed, setlocale returns null and the cases run in the current locale.
TEST(BaseTextToNumber, DecimalOnlyWhateverTheLocale) {
  // A locale with a decimal comma must not change the reading.
  const char* comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"3.25", 3.25}, {" -0.5x", -0.5}, {"+.5", 0.5}, {"7.", 7.0}, {"1e3", 1000.0}, {"1.5E-2", 0.015},
      {"2e", 2.0}, {"2e+", 2.0}, {"3,5", 3.0}, {".", 0.0}, {"-", 0.0}, {"", 0.0}, {"abc", 0.0},
      {"inf", 0.0}, {"nan", 0.0}, {"-infinity", 0.0}, {"0x1A", 0.0}, {"1e999", HUGE_VAL},
      {"-1e999", -HUGE_VAL}, {"1e-999", 0.0}, {"0.000e999", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Only decimal digits with an optional exponent are read. "3,5" stops at the comma, "2e+"
    // keeps 2, and inf, nan and hex texts give 0. An exponent that is too large gives plus or
    // minus HUGE_VAL.
    EXPECT_EQ(conv4text_to_double(c.text, static_cast<int>(std::strlen(c.text))), c.value);
  }
  double stored = 0;
  // The reference form stores the value through the pointer and returns 0 here.
  EXPECT_EQ(conv4text_to_double_ref("12.5", 4, &stored), 0);
  EXPECT_EQ(stored, 12.5);
  // Only the first 49 characters are read.
  const std::string sixty = std::string(48, '0') + "12" + std::string(10, '3');
  // 48 zeros and the "1" fill the 49 places, so the '2' and every '3' are ignored, leaving 1.0.
  EXPECT_EQ(conv4text_to_double(sixty.c_str(), 60), 1.0);
  // The numeric locale goes back to "C" only when the switch actually took place.
  if (comma) std::setlocale(LC_NUMERIC, "C");
}

// Number texts as fields hold them, around the places where a short plain
// number gives way to the general reading (digit count, exactness of the
// digits and of the power of ten).
TEST(BaseTextToNumber, FieldTexts) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"          ", 0.0},
      {"      1.29", 1.29},
      {"    -12.50", -12.5},
      {"+0000012.5", 12.5},
      {"  100.4900", 100.49},
      {"**********", 0.0},
      {"   -******", 0.0},
      {"  12 34", 12.0},
      {"  1.23-", 1.23},
      {" 0.1", 0.1},
      {"0.3", 0.3},
      {"1234567.12", 1234567.12},
      {"   498.500", 498.5},
      {"9007199254740992", 9007199254740992.0},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740995", 9007199254740996.0},
      {"1234567890123456789", 1234567890123456789.0},
      {"12345678901234567891", 12345678901234567891.0},
      {"0.3000000000000000444", 0.3000000000000000444},
      {"41.529671359590973", 41.529671359590973},
      {"1177284645.8691579", 1177284645.8691579},
      {".0000000000000000000001", 1e-22},
      {".00000000000000000000001", 1e-23},
      {"0.0000000000000000000000000000000000000000000001", 1e-46},
      {"4.35", 4.35},
      {"-9999999.99", -9999999.99},
  };
  // Each result must equal the correctly rounded double. 9007199254740993 lies halfway between
  // 2^53 and 2^53 + 2 and goes to the even 2^53, while ...995 goes up to ...996. Star fields give
  // 0, and a trailing '-' is ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(conv4text_to_double(c.text, static_cast<int>(std::strlen(c.text))), c.value);
  }
  // A zero keeps its sign; a NUL ends the text.
  EXPECT_TRUE(std::signbit(conv4text_to_double(" -0.00", 6)));
  EXPECT_FALSE(std::signbit(conv4text_to_double("  0.00", 6)));
  EXPECT_EQ(conv4text_to_double("12\0" "34", 5), 12.0);
  EXPECT_EQ(conv4text_to_double("1.5\0" "e3", 6), 1.5);
}

// The fraction is dropped toward zero. Values beyond 32 bits go to the nearer limit, and NaN gives
// 0.
TEST(BaseDoubleToLong, Saturates) {
  EXPECT_EQ(conv4double_to_long(1e100), INT32_MAX);
  EXPECT_EQ(conv4double_to_long(-1e100), INT32_MIN);
  EXPECT_EQ(conv4double_to_long(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(conv4double_to_long(-7.9), -7);
  EXPECT_EQ(conv4double_to_long(2147483646.5), 2147483646);
}

// Trim writes a NUL after the last non-blank within the given length. The length 5 includes the
// literal's terminator, and a length of 0 leaves the text as it was.
TEST(BaseTexts, TrimAndCase) {
  char ab[] = {'A', 'B', ' ', ' '};
  conv4trim(ab, 4);
  EXPECT_STREQ(ab, "AB");
  char blanks[] = "    ";
  conv4trim(blanks, 5);
  EXPECT_STREQ(blanks, "");
  char untouched[] = "x ";
  conv4trim(untouched, 0);
  EXPECT_STREQ(untouched, "x ");

  // Code page 1250: "žltý kôň ŠŤ ÷ ß" and its upper-case form.
  char text[] = "\x9Elt\xFD k\xF4\xF2 \x8A\x8D \xF7 \xDF";
  // Both directions run on the same buffer. Upper case changes only the lower-case letters. Lower
  // case then restores them and also lowers the two capitals that were upper from the start. The
  // last two characters stay unchanged both times.
  conv4upper(text);
  EXPECT_STREQ(text, "\x8ELT\xDD K\xD4\xD2 \x8A\x8D \xF7 \xDF");
  conv4lower(text);
  EXPECT_STREQ(text, "\x9Elt\xFD k\xF4\xF2 \x9A\x9D \xF7 \xDF");
}

TEST(BaseTexts, PictureMapping) {
  struct Case {
    const char* picture;
    const char* result;
  } cases[] = {
      {"DD.MM.YY", "12.12.11"}, {"CCYY-MM-DD", "2011-12-12"}, {"YYYY", "11YY"}, {"MMM", "12M"},
      {"X", "X"},               {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    char out[32];
    // Each letter of the picture takes the next source character that sits under the same letter
    // in the source picture. "YYYY" therefore uses the two Y places of "CCYYMMDD" and keeps its
    // remaining letters as they are, and other characters are copied.
    conv4map_picture(out, "20111212", c.picture, "CCYYMMDD");
    EXPECT_STREQ(out, c.result);
  }
}

}  // namespace
