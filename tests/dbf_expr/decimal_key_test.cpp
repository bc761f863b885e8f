/*
 * Tests the 12-byte decimal index keys that conv4text_to_bcd and conv4double_to_bcd build and that
 * conv4bcd_compare orders. Layout pins exact key bytes for parsed texts. The double tests check
 * that the double path gives the text path's key at 15 significant digits. The ordering test
 * compares every pair of a sorted list through both paths.
 */
#include "dbf/index/bcd4.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/byte_list.h"

using testsupport::ByteString;

namespace {

// Reads exactly text.size() bytes. The whole 12-byte key, zero bytes included, is copied into the
// string so keys compare with ==.
std::string KeyOfText(const std::string& text) {
  char key[12];
  conv4text_to_bcd(key, text.data(), static_cast<int>(text.size()));
  return std::string(key, 12);
}

std::string KeyOfDouble(double value) {
  char key[12];
  conv4double_to_bcd(key, value);
  return std::string(key, 12);
}

// Only the sign of conv4bcd_compare is checked, so results are reduced to -1, 0 or 1.
int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

TEST(DecimalKey, Layout) {
  struct Case {
    const char* text;
    std::string key;
  };
  // "-0" gives the same key as "0". Leading blanks and a plus sign are skipped. A blank after the
  // minus is allowed, and the "x" ends "- 7.5x9" at 7.5. A second point ends "1.2.3" at 1.2.
  const Case cases[] = {
      {"123.45", ByteString({55, 0x15, 0x12, 0x34, 0x50, 0, 0, 0, 0, 0, 0, 0})},
      {"-0.005", ByteString({50, 0x85, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"0", ByteString({52, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"-0", ByteString({52, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"  +00100", ByteString({55, 0x05, 0x10, 0x00, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"- 7.5x9", ByteString({53, 0x89, 0x75, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"1.2.3", ByteString({53, 0x09, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      // 20 digits are kept; the 21st ends the number.
      {"123456789012345678901", ByteString({72, 0x4D, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78, 0x90})},
  };
  // The trace names the failing text, because the keys themselves print only as bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KeyOfText(c.text), c.key);
  }
  // The text is read over its length only.
  char key[12];
  // Only the first two bytes, "12", are parsed; the rest of the literal is ignored.
  conv4text_to_bcd(key, "12345", 2);
  EXPECT_EQ(std::string(key, 12), KeyOfText("12"));
}

TEST(DecimalKey, DoublesTakeFifteenDigits) {
  EXPECT_EQ(KeyOfDouble(123.45), ByteString({55, 0x15, 0x12, 0x34, 0x50, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(KeyOfDouble(-0.005), ByteString({50, 0x85, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Both 0.0 and -0.0 give the key of text "0", so there is no negative zero key.
  EXPECT_EQ(KeyOfDouble(0.0), KeyOfText("0"));
  EXPECT_EQ(KeyOfDouble(-0.0), KeyOfText("0"));
  // 1/3 to 15 significant digits.
  EXPECT_EQ(KeyOfDouble(1.0 / 3), KeyOfText(".333333333333333"));
  // The 15th digit of 2/3 is rounded up, not cut off.
  EXPECT_EQ(KeyOfDouble(2.0 / 3), KeyOfText(".666666666666667"));
  EXPECT_EQ(KeyOfDouble(1e15), KeyOfText("1000000000000000"));
  EXPECT_EQ(KeyOfDouble(-1234567.125), KeyOfText("-1234567.125"));
}

TEST(DecimalKey, Comparison) {
  // Sign is handled before magnitude: for negatives the larger magnitude, -10, sorts lower.
  EXPECT_GT(conv4bcd_compare(KeyOfText("10").data(), KeyOfText("9.5").data()), 0);
  EXPECT_LT(conv4bcd_compare(KeyOfText("-10").data(), KeyOfText("-9.5").data()), 0);
  EXPECT_GT(conv4bcd_compare(KeyOfText("0").data(), KeyOfText("-1").data()), 0);
  EXPECT_EQ(conv4bcd_compare(KeyOfText("1.50").data(), KeyOfText("1.5").data()), 0);
  // A zero key counts as exponent 0, whatever its exponent byte.
  EXPECT_EQ(conv4bcd_compare(KeyOfText("0.00").data(), KeyOfText("0").data()), 0);
  // Zero still sorts below a positive number, whatever its exponent byte says.
  EXPECT_LT(conv4bcd_compare(KeyOfText("0.0").data(), KeyOfText("0.001").data()), 0);
}

// Keys order like their numbers, whether made from a text or a double.
TEST(DecimalKey, OrderFollowsTheNumbers) {
  // Each value is given twice, as text and as a double, so both key paths face the same order.
  struct Value {
    const char* text;
    double number;
  };
  const Value ascending[] = {
      {"-12345678901234", -12345678901234.0},
      {"-10000000000", -1e10},
      {"-12345.678", -12345.678},
      {"-100", -100},
      {"-10.5", -10.5},
      {"-10", -10},
      {"-9.5", -9.5},
      {"-1", -1},
      {"-0.5", -0.5},
      {"-0.05", -0.05},
      {"-0.005", -0.005},
      {"0", 0},
      {"0.000001", 0.000001},
      {"0.001", 0.001},
      {"0.005", 0.005},
      {"0.05", 0.05},
      {"0.5", 0.5},
      {"0.51", 0.51},
      {"1", 1},
      {"1.05", 1.05},
      {"9.5", 9.5},
      {"9.99", 9.99},
      {"10", 10},
      {"10.5", 10.5},
      {"99.999", 99.999},
      {"100", 100},
      {"101", 101},
      {"12345.678", 12345.678},
      {"10000000000", 1e10},
      {"999999999999999", 999999999999999.0},
  };
  // Every pair is compared, i against j, including each value against itself.
  const size_t n = sizeof ascending / sizeof ascending[0];
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      SCOPED_TRACE(std::string(ascending[i].text) + " against " + ascending[j].text);
      // The expected sign comes from the positions in the list, where earlier means lower.
      const int expected = i < j ? -1 : i > j ? 1 : 0;
      EXPECT_EQ(Sign(conv4bcd_compare(KeyOfText(ascending[i].text).data(), KeyOfText(ascending[j].text).data())),
                expected);
      EXPECT_EQ(Sign(conv4bcd_compare(KeyOfDouble(ascending[i].number).data(),
                                      KeyOfDouble(ascending[j].number).data())),
                expected);
    }
  }
}

// Below about 1e-52 the exponent byte would wrap past 0; such keys stay
// below every larger number instead.
TEST(DecimalKey, TinyNumbersStayBelowLargerOnes) {
  // The exponent byte is clamped at 0 here instead of wrapping.
  const std::string tiny = KeyOfDouble(1e-60);
  EXPECT_EQ(static_cast<unsigned char>(tiny[0]), 0);
  EXPECT_LT(conv4bcd_compare(tiny.data(), KeyOfDouble(0.5).data()), 0);
  EXPECT_LT(conv4bcd_compare(tiny.data(), KeyOfDouble(1e30).data()), 0);
  // The clamped key still sorts above zero, and its negative counterpart sorts above -0.5.
  EXPECT_GT(conv4bcd_compare(tiny.data(), KeyOfDouble(0).data()), 0);
  EXPECT_GT(conv4bcd_compare(KeyOfDouble(-1e-60).data(), KeyOfDouble(-0.5).data()), 0);
}
