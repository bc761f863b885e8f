/*
 * Tests the packing of a register's flag field, a decimal text whose digit groups are each stored
 * in the bits of a mask within an area of up to five bytes. InsertBits and ExtractBits move a
 * value into and out of a mask's bits. FlagLayout lists, per letters and key, the digit groups
 * with their column, bit mask and range. ConvertFlagField writes ('W') or reads ('R') either the
 * whole text or one part (department, VAT level, state) for the layout that the letter, key and
 * register select. It returns the area size for the text and the value for a part, and sets
 * JobStatus 212 for a value out of range. FlagFieldWidth, FlagFieldSize and TaxRateForLevel give
 * the text width, the area size and a level's rate.
 */
#include "dovremik/tables/flag_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "dovremik/job_state.h"
#include "frame/job_host.h"
#include "test_register.h"

namespace {

using Area = std::array<uint8_t, 5>;

class FlagFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetJobState(); }
  void TearDown() override { ResetJobState(); }
};

// Mask bit n is bit n%8 of byte n/8, and the value fills the mask's bits from the lowest up. 999
// is 0x3E7: its low two bits go to bits 30–31 (0xC0 in byte 3) and the remaining 0xF9 to byte 4.
// Bits outside the mask are kept, as the 0xFF area with only bits 8–10 cleared to 0xF8 shows. With
// the split mask, value 1 sets bit 0 and value 2 sets bit 9.
TEST_F(FlagFieldsTest, BitsArePackedInMaskOrder) {
  struct { uint64_t mask; uint32_t value; Area before, after; } cases[] = {
      {BitRange(8, 10), 4, {}, {0, 0x04, 0, 0, 0}},
      {BitRange(8, 10), 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xF8, 0xFF, 0xFF, 0xFF}},
      {BitRange(30, 39), 999, {}, {0, 0, 0, 0xC0, 0xF9}},
      {BitRange(15, 18), 15, {}, {0, 0x80, 0x07, 0, 0}},
      {BitRange(0, 0) | BitRange(9, 9), 2, {}, {0, 0x02, 0, 0, 0}},
      {BitRange(0, 0) | BitRange(9, 9), 1, {}, {0x01, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Area area = c.before;
    InsertBits(area.data(), c.mask, c.value);
    EXPECT_EQ(area, c.after) << std::hex << c.mask;
    EXPECT_EQ(ExtractBits(area.data(), c.mask), c.value) << std::hex << c.mask;
  }
}

// Every layout's digits have room for their range, and the bits of one
// layout's groups do not overlap.
TEST_F(FlagFieldsTest, EveryGroupFitsItsBits) {
  // Rows run up to the one with Key 0, and each row's digit groups run up to Column 0.
  for (const FlagLayoutRow* row = FlagLayout; row->Key != 0; ++row) {
    uint64_t used = 0;
    bool sale = row->Letters[0] == 'F';
    for (const FlagDigit* d = row->Digits; d->Column != 0; ++d) {
      SCOPED_TRACE(std::string(row->Letters) + " key " + std::to_string(row->Key) + " column " +
                   std::to_string(d->Column));
      EXPECT_EQ(used & d->BitMask, 0u);
      used |= d->BitMask;
      // Sale rows ('F') store the value itself, and other rows store it minus MinValue. A group of
      // 1 to 8 in an other row stores 0 to 7, which fits in 3 bits.
      uint64_t top = sale ? d->MaxValue : d->MaxValue - d->MinValue;
      EXPECT_LT(top, uint64_t{1} << std::popcount(d->BitMask));
      for (int v = d->MinValue; v <= d->MaxValue; ++v) {
        Area area{};
        uint32_t packed = static_cast<uint32_t>(sale ? v : v - d->MinValue);
        InsertBits(area.data(), d->BitMask, packed);
        ASSERT_EQ(ExtractBits(area.data(), d->BitMask), packed);
      }
    }
    // Every used bit must lie within the area, 5 bytes when PackedSize is 0.
    int size = row->PackedSize != 0 ? row->PackedSize : 5;
    EXPECT_LT(used, uint64_t{1} << (8 * size));
  }
}

// Writing a template and reading it back gives the template; nothing
// is out of range.
TEST_F(FlagFieldsTest, TemplatesReadBackAsThemselves) {
  // The letter, key, TestRegister argument, expected area size and template digits for each case;
  // the template's length is also the field width.
  struct { char letter; int key, modelBit, size; const char* digits; } cases[] = {
      {'D', 1, 0, 2, "00038"},  {'d', 1, 16, 2, "0003"},     {'P', 1, 7, 3, "010008"},
      {'P', 1, 8, 0, "01000"},  {'Q', 1, 12, 0, "01000"},    {'P', 1, 3, 0, "001000"},
      {'q', 1, 22, 3, "010000"}, {'P', 1, 23, 0, "010000"},  {'P', 1, 16, 0, "0010000"},
      {'P', 2, 0, 5, "00118"},  {'P', 2, 9, 3, "0010118"},   {'P', 2, 12, 5, "000010118"},
      {'U', 2, 3, 5, "0010118"}, {'P', 2, 16, 3, "1"},       {'p', 2, 31, 3, "101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " key " + std::to_string(c.key) + " bit " +
                 std::to_string(c.modelBit));
    RegisterInfoRecord info = TestRegister(c.modelBit);
    EXPECT_EQ(FlagFieldWidth(info, c.letter, c.key), static_cast<int>(std::strlen(c.digits)));
    Area area{};
    // A write with no text and part 0 stores the template, and reading it back replaces the whole
    // old text.
    EXPECT_EQ(ConvertFlagField(info, c.letter, 'W', c.key, 0, area.data(), nullptr), c.size);
    EXPECT_EQ(JobStatus, 0);
    std::string text = "garbage";
    EXPECT_EQ(ConvertFlagField(info, c.letter, 'R', c.key, 0, area.data(), &text), c.size);
    EXPECT_EQ(text, c.digits);
  }
}

// part names one group (FlagDepartment, FlagVatLevel, FlagState) written from value, or is 0 to
// write the whole text; status is the JobStatus expected.
struct WriteCase {
  const char* what;
  char letter;
  int key, modelBit, part, value;
  const char* text;     // part 0; null: none
  Area area;            // after writing into a zero area
  const char* readBack; // part 0 read of that area; null: not checked
  int status;
};

// The text " 10008" is taken as a number and padded to "010008", "     0" stands for the template,
// and "99311013" keeps its last six digits. Department 5 in list c stores 4 in byte 1 and reads
// back "050001". Department 45 in list e becomes 30, stored as 29 (0x1D). Department 0, department
// 9 where 8 is the top, and VAT level 7 where 6 is the top all set 212.
TEST_F(FlagFieldsTest, DigitsPackAndUnpack) {
  const WriteCase cases[] = {
      {"department 5 of list c", 'P', 1, 7, FlagDepartment, 5, nullptr, {0, 0x04, 0, 0, 0}, "050001", 0},
      {"template digits", 'P', 1, 7, 0, 0, "010008", {0, 0xE0, 0x04, 0, 0}, "010008", 0},
      {"template as a number", 'P', 1, 7, 0, 0, " 10008", {0, 0xE0, 0x04, 0, 0}, "010008", 0},
      {"zero means the template", 'P', 1, 7, 0, 0, "     0", {0, 0xE0, 0x04, 0, 0}, "010008", 0},
      {"longer text keeps its end", 'P', 1, 7, 0, 0, "99311013", {0x01, 0x48, 0x03, 0, 0}, "311013", 0},
      {"VAT level 0 packs the level count", 'P', 1, 7, FlagVatLevel, 0, nullptr, {0, 0, 0x04, 0, 0}, "010001", 0},
      {"VAT level 3", 'P', 1, 7, FlagVatLevel, 3, nullptr, {0, 0, 0x03, 0, 0}, "310001", 0},
      {"state 3", 'P', 1, 7, FlagState, 3, nullptr, {0, 0x18, 0, 0, 0}, "010031", 0},
      {"department 12 of list e", 'P', 1, 0, 0, 0, "012000", {0, 0x0B, 0x04, 0, 0}, "012000", 0},
      {"department 45 clamped", 'P', 1, 0, FlagDepartment, 45, nullptr, {0, 0x1D, 0, 0, 0}, "030000", 0},
      {"sale department 12 unreduced", 'F', 1, 16, FlagDepartment, 12, nullptr, {0x0C, 0, 0, 0, 0}, nullptr, 0},
      {"sale VAT level 2", 'F', 1, 16, FlagVatLevel, 2, nullptr, {0, 0x02, 0, 0, 0}, nullptr, 0},
      {"three digits of list j", 'P', 2, 12, 0, 0, "123010118",
       {0x18, 0xE0, 0, 0xC0, 0x1E}, "123010118", 0},
      {"department 9 beyond 8", 'P', 1, 7, 0, 0, "091011", {0x01, 0, 0, 0, 0}, nullptr, 212},
      {"department 0 below 1", 'P', 1, 7, FlagDepartment, 0, nullptr, {}, nullptr, 212},
      {"VAT level 7 beyond 6", 'P', 1, 3, FlagVatLevel, 7, nullptr, {}, nullptr, 212},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    JobStatus = 0;
    RegisterInfoRecord info = TestRegister(c.modelBit);
    Area area{};
    std::string text = c.text ? c.text : "";
    // The value argument is used only for a part write; a null text pointer means no text is
    // given.
    ConvertFlagField(info, c.letter, 'W', c.key, c.part, area.data(), c.text ? &text : nullptr, c.value);
    EXPECT_EQ(JobStatus, c.status);
    EXPECT_EQ(area, c.area);
    if (c.readBack) {
      std::string digits;
      ConvertFlagField(info, c.letter, 'R', c.key, 0, area.data(), &digits);
      EXPECT_EQ(digits, c.readBack);
    }
  }
}

// The older models' digit lists, each group given a value of its own so
// that two groups trading columns or bits change the text or the bytes.
// Two patterns for the lists with three one-bit groups.
TEST_F(FlagFieldsTest, OlderModelsDigitsStandAtTheirColumns) {
  // Reading then writing the same digits checks that both directions agree on every column. In
  // list e, "212103" comes from VAT 2 in byte 2, department 12 stored as 11 (0x0B) in byte 1, and
  // state 3 in byte 3.
  struct {
    const char* list;
    char letter;
    int key, modelBit;
    Area area;
    const char* digits;
  } cases[] = {
      // VAT 5, 1, 0, 2, department 7
      {"a", 'D', 1, 0, {0x55, 0x06, 0, 0, 0}, "51027"},
      // VAT 3, department 6, 1, 0, state 2, 8
      {"c", 'P', 1, 7, {0x01, 0xF5, 0x03, 0, 0}, "361028"},
      // VAT 5, department 4, 1, 0, state 2
      {"d", 'P', 1, 8, {0x01, 0x13, 0x05, 0, 0}, "54102"},
      // VAT 2, department 12, 1, 0, state 3
      {"e", 'P', 1, 0, {0x01, 0x0B, 0x02, 0x03, 0}, "212103"},
      // 13, 6, 1, 3
      {"h", 'P', 2, 0, {0xB0, 0, 0xD0, 0x08, 0}, "13613"},
      // 11, 7, 1, 0, 0, 4
      {"i", 'P', 2, 9, {0xC4, 0x60, 0xB0, 0, 0}, "1171004"},
      {"i", 'P', 2, 9, {0xC8, 0x60, 0xB0, 0, 0}, "1170104"},
      // 14, 2, 1, 0, 0, 5
      {"k", 'P', 2, 1, {0x24, 0, 0xE0, 0x10, 0}, "1421005"},
      {"k", 'P', 2, 1, {0x28, 0, 0xE0, 0x10, 0}, "1420105"},
  };
  // The read must give the digits, and writing those digits into a zero area must give the same
  // bytes without an error.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("list ") + c.list + " " + c.digits);
    JobStatus = 0;
    const RegisterInfoRecord info = TestRegister(c.modelBit);
    Area area = c.area;
    std::string digits;
    ConvertFlagField(info, c.letter, 'R', c.key, 0, area.data(), &digits);
    EXPECT_EQ(digits, c.digits);
    Area written{};
    std::string text = c.digits;
    ConvertFlagField(info, c.letter, 'W', c.key, 0, written.data(), &text);
    EXPECT_EQ(JobStatus, 0);
    EXPECT_EQ(written, c.area);
  }
}

// In list c a stored 4, the level count, reads as level 0, while 0, 3 and 6 read as themselves.
TEST_F(FlagFieldsTest, VatLevelOfTheLevelCountReadsAsZero) {
  RegisterInfoRecord info = TestRegister(7);  // list c: VAT level in bits 16-18
  struct { uint8_t packed; int level; } cases[] = {{4, 0}, {3, 3}, {0, 0}, {6, 6}};
  for (const auto& c : cases) {
    Area area{0, 0, c.packed, 0, 0};
    EXPECT_EQ(ConvertFlagField(info, 'P', 'R', 1, FlagVatLevel, area.data(), nullptr), c.level);
  }
  // A group wider than its digit shows the last digit only (list f: 0..4).
  Area area{0, 0x80, 0x07, 0, 0};
  // All of bits 15–18 set holds 15, as in the packing test. The text read returns the area size 3
  // and shows '5', while the part read returns the whole 15.
  std::string digits;
  EXPECT_EQ(ConvertFlagField(TestRegister(22), 'P', 'R', 1, 0, area.data(), &digits), 3);
  EXPECT_EQ(digits[0], '5');
  EXPECT_EQ(ConvertFlagField(TestRegister(22), 'P', 'R', 1, FlagVatLevel, area.data(), nullptr), 15);
}

// Only levels 0 to 7 have a rate from TaxRates; 8, 15 and -1 give -1.0.
TEST_F(FlagFieldsTest, LevelsBeyondTheRateTableHaveNoRate) {
  EXPECT_EQ(TaxRateForLevel(0), TaxRates[0]);
  EXPECT_EQ(TaxRateForLevel(7), TaxRates[7]);
  EXPECT_EQ(TaxRateForLevel(8), -1.0);
  EXPECT_EQ(TaxRateForLevel(15), -1.0);
  EXPECT_EQ(TaxRateForLevel(-1), -1.0);
}

// Where the register has no layout for the letter and key, both write and read return 0, the area
// and the text are left as they were, and the width is 0.
TEST_F(FlagFieldsTest, WithoutALayoutNothingIsConverted) {
  Area area{1, 2, 3, 4, 5};
  std::string digits = "keep";
  EXPECT_EQ(ConvertFlagField(TestRegister(7), 'P', 'W', 2, 0, area.data(), nullptr), 0);
  EXPECT_EQ(ConvertFlagField(TestRegister(7), 'P', 'R', 2, 0, area.data(), &digits), 0);
  EXPECT_EQ(ConvertFlagField(TestRegister(3), 'C', 'W', 1, 0, area.data(), nullptr), 0);
  EXPECT_EQ(area, (Area{1, 2, 3, 4, 5}));
  EXPECT_EQ(digits, "keep");
  EXPECT_EQ(FlagFieldWidth(TestRegister(7), 'P', 2), 0);
}

// 'P', 'p' and 'Q' rows take 3 or 5 bytes depending on the register, 'D', 'd' and 'F' take 2, and
// a letter with no layout for the register ('F' with 7, 'C' with 3) takes 0.
TEST_F(FlagFieldsTest, FlagAreaSizes) {
  struct { char letter; int modelBit, size; } cases[] = {
      {'P', 7, 3}, {'P', 12, 5}, {'P', 8, 3}, {'P', 9, 3}, {'P', 0, 5}, {'P', 3, 5},
      {'p', 22, 3}, {'Q', 16, 3}, {'P', 23, 3}, {'D', 0, 2}, {'d', 20, 2}, {'F', 16, 2},
      {'F', 7, 0}, {'C', 3, 0}, {'P', 26, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FlagFieldSize(TestRegister(c.modelBit), c.letter), c.size) << c.letter << c.modelBit;
}

}  // namespace
