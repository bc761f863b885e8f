// Flag fields: where their digits lie in a record's packed bits, and converting them.
#pragma once
#include <cstdint>
#include <iterator>
#include <string>

#include "dovremik/register_state.h"

// Flag fields: small settings of a PLU, department or sale item that the
// register packs into a few bytes, shown in the tables as a column of
// digits.  The packed area is one 40-bit little-endian number over 5 bytes
// (bit n is bit n % 8 of byte n / 8); only the bits a digit names are
// touched.

// Bits first..last set; for model masks and the area's bit masks.
constexpr uint64_t BitRange(int first, int last) {
  uint64_t bits = 0;
  for (int bit = first; bit <= last; ++bit) bits |= uint64_t{1} << bit;
  return bits;
}

// Kinds of digit groups that the codec converts on their own.
enum : int32_t { FlagVatLevel = 1, FlagDepartment = 2, FlagState = 4 };

// One digit group.  It is as many characters wide as MaxValue has decimal
// digits; its bits hold the value minus MinValue (job F: the value itself).
struct FlagDigit {
  int32_t Column;     // 1-based position in the digit text; 0 ends a list
  uint64_t BitMask;   // the group's bits in the 40-bit area
  int32_t MinValue;
  int32_t MaxValue;
  int32_t DigitKind;  // FlagVatLevel, FlagDepartment, FlagState or 0
};

// The digit lists a..n of the flag layouts.
extern const FlagDigit FlagDigitsA[], FlagDigitsB[], FlagDigitsC[], FlagDigitsD[],
    FlagDigitsE[], FlagDigitsF[], FlagDigitsG[], FlagDigitsH[], FlagDigitsI[],
    FlagDigitsJ[], FlagDigitsK[], FlagDigitsL[], FlagDigitsM[], FlagDigitsN[];

// One flag layout: where the digits of one flag field lie for some jobs and
// register models.
struct FlagLayoutRow {
  char Letters[4];        // upper-case job letters served
  int32_t Key;            // 1 first F field of the job's layout (STATUS), 2 second (N_F2)
  int32_t PackedSize;     // bytes of the record; 0: the bits lie in the next key's area
  const FlagDigit* Digits;
  char Template[12];      // default digits; its length is the DBF column width
  uint32_t ModelMask;     // models served (shares a bit with RegisterInfo.ModelMask)
};

// 15 rows, then a row of zeros.  The first matching row wins.
extern const FlagLayoutRow FlagLayout[16];

// The mask's bits of the area packed together, lowest bit first.
uint32_t ExtractBits(const uint8_t* area, uint64_t mask);
// The value's bits, from the lowest, into the mask's bits; other bits stay.
void InsertBits(uint8_t* area, uint64_t mask, uint32_t value);

// The row for the job letter (either case), key and register; null if none.
const FlagLayoutRow* FindFlagLayout(const RegisterInfoRecord& info, char letter, int key);
// Its template length: the width of the DBF column; 0 without a row.
int FlagFieldWidth(const RegisterInfoRecord& info, char letter, int key);
// Bytes of the job's flag area: the first non-zero PackedSize of keys 1, 2,
// ...; 0 when a key without a row comes first.
int FlagFieldSize(const RegisterInfoRecord& info, char letter);

// Converts between the packed area and the digits; direction 'R' area to
// digits, 'W' digits to area.
// - part 0: every group.  'R' sets *text to the template with the area's
//   digits laid in.  'W' packs *text laid right-aligned over the template; a
//   null text, or one of only blanks and zeros, packs the template.
// - part FlagVatLevel, FlagDepartment or FlagState: the first group of that
//   kind, as an integer.  'R' returns its value (0 without a row or group);
//   'W' packs `value` (a department above the group's maximum packs the
//   maximum).
// The VAT level 0 is stored as the register's VAT level count and that
// count reads back as 0.  A value outside its group's range sets JobStatus
// 212 and stops (groups packed so far stay).  Returns the packed size, 0
// without a row (nothing converted); reading a part returns the value.
int ConvertFlagField(const RegisterInfoRecord& info, char letter, char direction, int key,
                     int part, uint8_t* area, std::string* text, int value = 0);

// The VAT rate of a level read from a record: TaxRates[level], or -1 (no
// rate) for a level beyond the rate table.
inline double TaxRateForLevel(int level) {
  return level >= 0 && level < static_cast<int>(std::size(TaxRates)) ? TaxRates[level] : -1.0;
}

// The same for the connected register.
inline const FlagLayoutRow* FindFlagLayout(char letter, int key) {
  return FindFlagLayout(RegisterInfo, letter, key);
}
inline int FlagFieldWidth(char letter, int key) { return FlagFieldWidth(RegisterInfo, letter, key); }
inline int FlagFieldSize(char letter) { return FlagFieldSize(RegisterInfo, letter); }
inline int ConvertFlagField(char letter, char direction, int key, int part, uint8_t* area,
                            std::string* text, int value = 0) {
  return ConvertFlagField(RegisterInfo, letter, direction, key, part, area, text, value);
}
