/*
 * Describes where each flag field's digits lie in a record's packed 40-bit area, by job letter,
 * field key and register model, and converts between that area and a text of digits.
 * FindFlagLayout picks the first FlagLayout row matching the key, a model bit and the letter.
 * ConvertFlagField walks that row's digit list, moving each group's value between
 * ExtractBits/InsertBits on the area and ReadGroup/WriteGroup on the text. The VAT level 0 is
 * stored as the register's TaxLevelCount. A value outside its range stops packing with JobStatus
 * 212.
 */
#include "dovremik/tables/flag_fields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "frame/job_host.h"

namespace {

// Model masks are 32-bit because they share bits with RegisterInfo.ModelMask; area masks stay
// 64-bit to reach bits 32..39.
constexpr uint64_t Bit(int bit) { return BitRange(bit, bit); }
constexpr uint32_t Models(int first, int last) { return static_cast<uint32_t>(BitRange(first, last)); }
constexpr uint32_t Model(int bit) { return Models(bit, bit); }

constexpr int32_t Vat = FlagVatLevel;
constexpr int32_t Dept = FlagDepartment;
constexpr int32_t State = FlagState;

}  // namespace

// Each entry is: column, bits, minimum, maximum, kind; the empty entry ends the list with Column
// 0. In list a, for example, column 1 holds the VAT level 0..6 in bits 0..3, and column 5 holds
// department 1..8 stored as 0..7 in bits 8..10.
constexpr FlagDigit FlagDigitsA[] = {
    {1, BitRange(0, 3), 0, 6, Vat}, {2, Bit(4), 0, 1, 0}, {4, BitRange(5, 6), 0, 3, 0},
    {3, Bit(7), 0, 1, 0}, {5, BitRange(8, 10), 1, 8, Dept}, {}};
constexpr FlagDigit FlagDigitsB[] = {
    {1, BitRange(0, 3), 0, 3, Vat}, {2, Bit(4), 0, 1, 0}, {4, BitRange(5, 6), 0, 3, 0},
    {3, Bit(7), 0, 1, 0}, {}};
constexpr FlagDigit FlagDigitsC[] = {
    {3, Bit(0), 0, 1, 0}, {4, Bit(1), 0, 1, 0}, {2, BitRange(8, 10), 1, 8, Dept},
    {5, BitRange(11, 12), 0, 3, State}, {6, BitRange(13, 15), 1, 8, 0},
    {1, BitRange(16, 18), 0, 6, Vat}, {}};
constexpr FlagDigit FlagDigitsD[] = {
    {3, Bit(0), 0, 1, 0}, {4, Bit(1), 0, 1, 0}, {2, BitRange(8, 10), 1, 8, Dept},
    {5, BitRange(11, 12), 0, 3, State}, {1, BitRange(16, 19), 0, 6, Vat}, {}};
constexpr FlagDigit FlagDigitsE[] = {
    {4, Bit(0), 0, 1, 0}, {5, Bit(1), 0, 1, 0}, {2, BitRange(8, 12), 1, 30, Dept},
    {1, BitRange(16, 19), 0, 6, Vat}, {6, BitRange(24, 25), 0, 3, State}, {}};
constexpr FlagDigit FlagDigitsF[] = {
    {2, BitRange(0, 4), 1, 8, Dept}, {3, Bit(8), 0, 1, 0}, {4, Bit(9), 0, 1, 0},
    {1, BitRange(15, 18), 0, 4, Vat}, {6, BitRange(19, 20), 0, 3, State},
    {5, Bit(21), 0, 1, 0}, {}};
constexpr FlagDigit FlagDigitsG[] = {
    {2, BitRange(0, 4), 1, 30, Dept}, {4, Bit(8), 0, 1, 0}, {5, Bit(9), 0, 1, 0},
    {1, BitRange(15, 18), 0, 4, Vat}, {7, BitRange(19, 20), 0, 3, State},
    {6, Bit(21), 0, 1, 0}, {}};
constexpr FlagDigit FlagDigitsH[] = {
    {4, Bit(4), 0, 1, 0}, {3, BitRange(5, 7), 1, 8, 0}, {1, BitRange(20, 23), 0, 15, 0},
    {5, BitRange(26, 28), 1, 8, 0}, {}};
constexpr FlagDigit FlagDigitsI[] = {
    {4, Bit(2), 0, 1, 0}, {5, Bit(3), 0, 1, 0}, {6, Bit(4), 0, 1, 0},
    {3, BitRange(5, 7), 1, 8, 0}, {7, BitRange(13, 15), 1, 8, 0},
    {1, BitRange(20, 23), 0, 15, 0}, {}};
// The five single digits of list i at the columns where the template
// "000010118" holds their defaults, after the three-digit group.
constexpr FlagDigit FlagDigitsJ[] = {
    {6, Bit(2), 0, 1, 0}, {7, Bit(3), 0, 1, 0}, {8, Bit(4), 0, 1, 0},
    {5, BitRange(5, 7), 1, 8, 0}, {9, BitRange(13, 15), 1, 8, 0},
    {1, BitRange(30, 39), 0, 999, 0}, {}};
constexpr FlagDigit FlagDigitsK[] = {
    {4, Bit(2), 0, 1, 0}, {5, Bit(3), 0, 1, 0}, {6, Bit(4), 0, 1, 0},
    {3, BitRange(5, 7), 1, 8, 0}, {1, BitRange(20, 23), 0, 15, 0},
    {7, BitRange(26, 28), 1, 8, 0}, {}};
constexpr FlagDigit FlagDigitsL[] = {{1, BitRange(12, 14), 1, 8, 0}, {}};
constexpr FlagDigit FlagDigitsM[] = {
    {1, BitRange(12, 14), 1, 8, 0}, {2, Bit(10), 0, 1, 0}, {3, Bit(11), 0, 1, 0}, {}};
constexpr FlagDigit FlagDigitsN[] = {
    {1, BitRange(8, 10), 0, 6, Vat}, {2, BitRange(0, 7), 1, 30, Dept}, {}};

// Order matters, because the first match wins. Job P on model 7 matches both the Model(7) row and
// the Models(0, 15) row for key 1, and gets the former. For models 8 and 9 the key 1 row has
// PackedSize 0, so FlagFieldSize goes on to key 2 and gets 3. Model 12 gets 5 the same way.
constexpr FlagLayoutRow FlagLayout[16] = {
    {"D", 1, 2, FlagDigitsA, "00038", Models(0, 15)},
    {"D", 1, 2, FlagDigitsB, "0003", Models(16, 31)},
    {"PQU", 1, 3, FlagDigitsC, "010008", Model(7)},
    {"PQU", 1, 0, FlagDigitsD, "01000", Models(8, 9) | Model(12)},
    {"PQU", 1, 0, FlagDigitsE, "001000", Models(0, 15)},
    {"PQU", 1, 3, FlagDigitsF, "010000", Model(22)},
    {"PQU", 1, 0, FlagDigitsF, "010000", Models(23, 24)},
    {"PQU", 1, 0, FlagDigitsG, "0010000", Models(16, 31)},
    {"PQU", 2, 5, FlagDigitsH, "00118", Model(0)},
    {"PQU", 2, 3, FlagDigitsI, "0010118", Models(8, 9)},
    {"PQU", 2, 5, FlagDigitsJ, "000010118", Model(12)},
    {"PQU", 2, 5, FlagDigitsK, "0010118", Models(0, 6) | Models(8, 15)},
    {"PQU", 2, 3, FlagDigitsL, "1", Model(16)},
    {"PQU", 2, 3, FlagDigitsM, "101", Models(16, 21) | Models(23, 31)},
    {"F", 1, 2, FlagDigitsN, "", Models(0, 6) | Models(8, 21) | Models(23, 31)},
    {},
};

uint32_t ExtractBits(const uint8_t* area, uint64_t mask) {
  uint32_t value = 0;
  // Walks from bit 39 down so the highest masked bit lands highest in the result. Example: mask
  // bits 5..6 with bit 6 set and bit 5 clear gives 2.
  for (int bit = 39; bit >= 0; --bit) {
    if (!(mask & (uint64_t{1} << bit))) continue;
    value = (value << 1) | ((area[bit / 8] >> (bit % 8)) & 1u);
  }
  return value;
}

void InsertBits(uint8_t* area, uint64_t mask, uint32_t value) {
  // Consumes value from its lowest bit; value bits beyond the mask's bit count are dropped.
  for (int bit = 0; bit < 40; ++bit) {
    if (!(mask & (uint64_t{1} << bit))) continue;
    uint8_t byteMask = static_cast<uint8_t>(1u << (bit % 8));
    if (value & 1u)
      area[bit / 8] |= byteMask;
    else
      area[bit / 8] &= static_cast<uint8_t>(~byteMask);
    value >>= 1;
  }
}

const FlagLayoutRow* FindFlagLayout(const RegisterInfoRecord& info, char letter, int key) {
  if (letter == '\0') return nullptr;
  // Job letters are matched upper-case, so 'p' finds the "PQU" rows.
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  // The all-zero row (Key 0) ends the scan.
  for (const FlagLayoutRow* row = FlagLayout; row->Key != 0; ++row)
    if (row->Key == key && (row->ModelMask & info.ModelMask) && std::strchr(row->Letters, upper))
      return row;
  return nullptr;
}

int FlagFieldWidth(const RegisterInfoRecord& info, char letter, int key) {
  const FlagLayoutRow* row = FindFlagLayout(info, letter, key);
  return row ? static_cast<int>(std::strlen(row->Template)) : 0;
}

int FlagFieldSize(const RegisterInfoRecord& info, char letter) {
  // Ends because keys go only up to 2 in FlagLayout, so key 3 never finds a row.
  for (int key = 1;; ++key) {
    const FlagLayoutRow* row = FindFlagLayout(info, letter, key);
    if (!row) return 0;
    if (row->PackedSize != 0) return row->PackedSize;
  }
}

namespace {

int GroupWidth(const FlagDigit& digit) {
  // Width follows MaxValue: 999 gives 3 characters, 15 or 30 give 2, and anything below 10 gives
  // 1.
  return digit.MaxValue >= 100 ? 3 : digit.MaxValue >= 10 ? 2 : 1;
}

// The group's characters as a whole number: blanks first, a sign, digits;
// anything else ends it (blanks alone read as 0).
long ReadGroup(const std::string& text, const FlagDigit& digit) {
  // The group's span is clipped to the text. Example: list c's department at column 2 in "010008"
  // reads text[1] = '1', giving 1.
  size_t pos = static_cast<size_t>(digit.Column - 1);
  size_t end = std::min(text.size(), pos + static_cast<size_t>(GroupWidth(digit)));
  while (pos < end && text[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < end && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  long value = 0;
  for (; pos < end && text[pos] >= '0' && text[pos] <= '9'; ++pos) value = value * 10 + (text[pos] - '0');
  return negative ? -value : value;
}

void WriteGroup(std::string& text, const FlagDigit& digit, uint32_t value) {
  char digits[16];
  // "%04u" always gives at least four digits, and only the last width of them are written: 7 in a
  // two-character group becomes "07". Positions past the text's end are skipped.
  int length = std::snprintf(digits, sizeof digits, "%04u", value);
  int width = GroupWidth(digit);
  for (int i = 0; i < width; ++i) {
    size_t at = static_cast<size_t>(digit.Column - 1 + i);
    if (at < text.size()) text[at] = digits[length - width + i];
  }
}

// The digit text to pack: the field's text right-aligned over the template.
std::string DigitsToPack(const char* templ, const std::string* text) {
  std::string digits = templ;
  // Example: template "00038" with text "12" gives "00012"; a text of six or more characters keeps
  // only its last five.
  if (!text || text->find_first_not_of(" 0") == std::string::npos) return digits;
  size_t size = digits.size();
  if (text->size() >= size) return text->substr(text->size() - size);
  return digits.replace(size - text->size(), text->size(), *text);
}

const FlagDigit* FindPart(const FlagDigit* digits, int part) {
  // The first group whose kind shares a bit with part.
  for (; digits->Column != 0; ++digits)
    if (digits->DigitKind & part) return digits;
  return nullptr;
}

}  // namespace

int ConvertFlagField(const RegisterInfoRecord& info, char letter, char direction, int key,
                     int part, uint8_t* area, std::string* text, int value) {
  const FlagLayoutRow* row = FindFlagLayout(info, letter, key);
  if (!row) return 0;
  // For job F the bits hold the value itself, so writing does not subtract MinValue.
  bool sale = letter == 'F' || letter == 'f';
  int vatCount = info.TaxLevelCount;

  if (direction == 'R') {
    if (part != 0) {
      const FlagDigit* digit = FindPart(row->Digits, part);
      if (!digit) return 0;
      // The group's bits plus its minimum; a VAT level equal to the register's level count reads
      // back as 0.
      long v = static_cast<long>(ExtractBits(area, digit->BitMask)) + digit->MinValue;
      if (digit->DigitKind == FlagVatLevel && v == vatCount) v = 0;
      return static_cast<int>(v);
    }
    // Characters that no group covers keep the template's digit.
    std::string digits = row->Template;
    for (const FlagDigit* digit = row->Digits; digit->Column != 0; ++digit) {
      uint32_t v = ExtractBits(area, digit->BitMask) + static_cast<uint32_t>(digit->MinValue);
      if (digit->DigitKind == FlagVatLevel && v == static_cast<uint32_t>(vatCount)) v = 0;
      WriteGroup(digits, *digit, v);
    }
    if (text) *text = digits;
    return row->PackedSize;
  }

  std::string digits;
  // For a single part, digits stays empty and only value is packed.
  if (part == 0) digits = DigitsToPack(row->Template, text);
  for (const FlagDigit* digit = row->Digits; digit->Column != 0; ++digit) {
    long v;
    if (part != 0) {
      if (!(digit->DigitKind & part)) continue;
      v = value;
      // Only a department is clipped to the maximum; other out-of-range values fall to the 212
      // check below.
      if (part == FlagDepartment && v > digit->MaxValue) v = digit->MaxValue;
    } else {
      // Groups that start beyond the text keep the bits the area already has.
      if (static_cast<size_t>(digit->Column) > digits.size()) continue;
      v = ReadGroup(digits, *digit);
    }
    // VAT level 0 is not range-checked: with 3 levels it is stored as 3.
    if (digit->DigitKind == FlagVatLevel && v == 0) {
      v = vatCount;
    } else if (v < digit->MinValue || v > digit->MaxValue) {
      // Groups packed before this one stay in the area; the caller sees the error only through
      // JobStatus.
      JobStatus = 212;
      return row->PackedSize;
    }
    if (!sale) v -= digit->MinValue;
    InsertBits(area, digit->BitMask, static_cast<uint32_t>(v));
    // A single part packs only the first group of its kind.
    if (part != 0) break;
  }
  return row->PackedSize;
}
