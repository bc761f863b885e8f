// Scaling of numbers for the register and the VAT rate lookup.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "dbf/conv4.h"
#include "dovremik/codec/field_number.h"
#include "dovremik/codec/record_codec.h"
#include "dovremik/job_state.h"
#include "dovremik/register_state.h"
#include "frame/job_host.h"

namespace {

// One scaling case: the value, the decimals it is scaled by, the device field's size in bytes, the
// expected whole number and whether it fits.
struct ScaleCase {
  double value;
  int decimals;
  int bytes;
  int64_t scaled;  // -1 with fits false
  bool fits;
};

// The cases show a 2-byte field taking -32768 to 65535 and a 4-byte one -2147483648 to 4294967294,
// with halves rounded away from zero.
TEST(NumericRule, ScalesRoundsAndChecksTheRange) {
  const ScaleCase cases[] = {
      {12.34, 2, 4, 1234, true},
      {167772.17, 2, 4, 16777217, true},  // beyond single precision
      {99999999.99, 2, 4, 9999999999, false},
      {0.47, 2, 4, 47, true},
      {2.5, 0, 4, 3, true},               // halves away from zero
      {-2.5, 0, 4, -3, true},
      {0.005, 2, 2, 1, true},
      {655.35, 2, 2, 65535, true},
      {655.36, 2, 2, 0, false},
      {-327.68, 2, 2, -32768, true},
      {-327.69, 2, 2, 0, false},
      {42949672.94, 2, 4, 4294967294, true},
      {42949672.95, 2, 4, 0, false},     // all ones is beyond the rule
      {42949672.96, 2, 4, 0, false},
      {-21474836.48, 2, 4, -2147483648LL, true},
      {-21474836.49, 2, 4, 0, false},
      {1e300, 3, 4, 0, false},
  };
  for (const ScaleCase& c : cases) {
    // A refused value sets JobStatus to 214, so it is cleared before each case.
    JobStatus = 0;
    // The -1 stays unchecked when the case does not fit.
    int64_t scaled = -1;
    bool fits = ScaleToDevice(c.value, c.decimals, c.bytes, &scaled);
    EXPECT_EQ(fits, c.fits) << c.value;
    EXPECT_EQ(JobStatus, c.fits ? 0 : 214) << c.value;
    if (c.fits) {
      EXPECT_EQ(scaled, c.scaled) << c.value;
    }
  }
  // Clears the 214 left by the last case, 1e300, before later tests run.
  JobStatus = 0;
}

// The match is within half a hundredth: 19.504 finds level 1, but 19.494 is 0.006 off and finds
// -1. A rate of 0 finds level 3, the first zero level, and 10 with only 2 levels finds -1.
TEST(TaxLevel, MatchesARateWithinHalfAHundredth) {
  TaxRates = {-1, 19.5, 10, 0, 0, 0, 0, 0};
  const struct {
    double rate;
    int levels;
    int level;
  } cases[] = {
      {19.5, 4, 1},  {19.504, 4, 1}, {19.494, 4, -1}, {-1, 4, 0},  {0, 4, 3},  {10.00499, 4, 2},
      {10, 2, -1},   {0, 8, 3},      {0, 20, 3},      {7, 20, -1}, {20, 4, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(FindTaxLevel(c.rate, c.levels), c.level) << c.rate << " " << c.levels;
  ResetJobState();
}

// Whatever a field's width, a plain number keeps the value the table
// library reads from it; as a whole number only when it has no fraction
// but zeros and lies within 32 bits.
TEST(FieldNumber, PlainNumbersKeepTheLibrarysValue) {
  // A fixed seed makes the 2000 random texts the same on every run, each draw taking 15 bits.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    // A third of the texts are negative. The integer part has 0 to 11 digits, so ".5" can occur,
    // and the fraction has 1 to 6.
    if (next() % 3 == 0) text += '-';
    for (uint32_t d = next() % 12; d > 0; --d) text += static_cast<char>('0' + next() % 10);
    text += '.';
    for (uint32_t d = 1 + next() % 6; d > 0; --d) text += static_cast<char>('0' + next() % 10);
    const std::string field = std::string(next() % 8, ' ') + text;
    double value = -1;
    ASSERT_TRUE(NumberText(field, &value)) << field;
    // The comparison is exact: NumberText must give the same double as the table library's
    // conversion.
    EXPECT_EQ(value, conv4text_to_double(field.data(), static_cast<int>(field.size()))) << field;
    int32_t whole = -1;
    // The fraction counts as zero when only '0' follows the point.
    const bool zeroFraction = text.find_first_not_of('0', text.find('.') + 1) == std::string::npos;
    // Only the truncated value is tested against the 32-bit range, so -2147483648.4 would not
    // count as in range.
    const bool inRange = std::trunc(value) >= -2147483648.0 && std::trunc(value) <= 2147483647.0;
    if (zeroFraction && inRange) {
      ASSERT_TRUE(WholeNumberText(field, &whole)) << field;
      EXPECT_EQ(whole, conv4text_to_long(field.data(), static_cast<int>(field.size()))) << field;
    } else {
      EXPECT_FALSE(WholeNumberText(field, &whole)) << field;
    }
  }
}

// Blank reads as 0, and "3." and "-0.00" are whole. Leading zeros do not overflow, while a comma
// or a nonzero fraction is refused.
TEST(FieldNumber, WholeNumbersHaveNoFractionAndFitThirtyTwoBits) {
  const struct {
    const char* text;
    bool whole;
    int32_t value;
  } cases[] = {
      {"  12", true, 12},        {"12  ", true, 12},          {"", true, 0},
      {"3.0", true, 3},          {"3.", true, 3},             {"-0.00", true, 0},
      {"+7", true, 7},           {"000000000000000000012", true, 12},
      {"2147483647", true, 2147483647},                       {"-2147483648", true, -2147483647 - 1},
      {"3.9", false, 0},         {"3.01", false, 0},          {"-0.5", false, 0},
      {"2147483648", false, 0},  {"-2147483649", false, 0},  {"4294967299", false, 0},
      {"99999999999999999999", false, 0},                     {"1,0", false, 0},
  };
  for (const auto& c : cases) {
    int32_t value = -1;
    EXPECT_EQ(WholeNumberText(c.text, &value), c.whole) << c.text;
    if (c.whole) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
