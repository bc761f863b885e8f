/*
 * Converts single characters between the PC's code pages and the registers' two character sets.
 * RegisterLetters is the one source: MakeTables derives compile-time lookup tables from it and
 * from the plain-letter lists, and SetsAreWhole checks every code range these tables are indexed
 * by. PcCharToDevice looks up PC code minus 0x80 and gets a register code or a plain letter.
 * DeviceCharToPc looks up register code minus the set's first code, finds the letter and lets
 * LetterInCodePage choose its PC code.
 */
#include "dovremik/tables/char_sets.h"

#include <cstdlib>

#include "frame/oem_chars.h"

// Set A codes run 0x7B..0x9C and set B codes run 0x86..0xA7, one per row in row order.
constexpr RegisterLetter RegisterLetters[34] = {
    {0x7B, 0x87, 0xA0, 0xA0, 0xE1, 'a'},  // á
    {0x7C, 0x86, 0xB5, 0x8F, 0xC1, 'A'},  // Á
    {0x7D, 0x89, 0x84, 0x84, 0xE4, 'a'},  // ä
    {0x7E, 0x88, 0x8E, 0x8E, 0xC4, 'A'},  // Ä
    {0x7F, 0x8B, 0x9F, 0x87, 0xE8, 'c'},  // č
    {0x80, 0x8A, 0xAC, 0x80, 0xC8, 'C'},  // Č
    {0x81, 0x8D, 0xD4, 0x83, 0xEF, 'd'},  // ď
    {0x82, 0x8C, 0xD2, 0x85, 0xCF, 'D'},  // Ď
    {0x83, 0x8F, 0x82, 0x82, 0xE9, 'e'},  // é
    {0x84, 0x8E, 0x90, 0x90, 0xC9, 'E'},  // É
    {0x85, 0x91, 0xA1, 0xA1, 0xED, 'i'},  // í
    {0x86, 0x90, 0xD6, 0x8B, 0xCD, 'I'},  // Í
    {0x87, 0x93, 0x92, 0x8D, 0xE5, 'l'},  // ĺ
    {0x88, 0x92, 0x91, 0x8A, 0xC5, 'L'},  // Ĺ
    {0x89, 0x95, 0x96, 0x8C, 0xBE, 'l'},  // ľ
    {0x8A, 0x94, 0x95, 0x9C, 0xBC, 'L'},  // Ľ
    {0x8B, 0x97, 0xE5, 0xA4, 0xF2, 'n'},  // ň
    {0x8C, 0x96, 0xD5, 0xA5, 0xD2, 'N'},  // Ň
    {0x8D, 0x99, 0xA2, 0xA2, 0xF3, 'o'},  // ó
    {0x8E, 0x98, 0xE0, 0x95, 0xD3, 'O'},  // Ó
    {0x8F, 0x9B, 0x93, 0x93, 0xF4, 'o'},  // ô
    {0x90, 0x9A, 0xE2, 0xA7, 0xD4, 'O'},  // Ô
    {0x91, 0x9D, 0xEA, 0xAA, 0xE0, 'r'},  // ŕ
    {0x92, 0x9C, 0xE8, 0xAB, 0xC0, 'R'},  // Ŕ
    {0x93, 0x9F, 0xE7, 0xA8, 0x9A, 's'},  // š
    {0x94, 0x9E, 0xE6, 0x9B, 0x8A, 'S'},  // Š
    {0x95, 0xA1, 0x9C, 0x9F, 0x9D, 't'},  // ť
    {0x96, 0xA0, 0x9B, 0x86, 0x8D, 'T'},  // Ť
    {0x97, 0xA3, 0xA3, 0xA3, 0xFA, 'u'},  // ú
    {0x98, 0xA2, 0xE9, 0x97, 0xDA, 'U'},  // Ú
    {0x99, 0xA5, 0xEC, 0x98, 0xFD, 'y'},  // ý
    {0x9A, 0xA4, 0xED, 0x9D, 0xDD, 'Y'},  // Ý
    {0x9B, 0xA7, 0xA7, 0x91, 0x9E, 'z'},  // ž
    {0x9C, 0xA6, 0xA6, 0x92, 0x8E, 'Z'},  // Ž
};

// These PC letters have no register code, so they only ever go out as plain letters and never come
// back.
constexpr PlainLetter PlainLetters852[16] = {
    {0x81, 'u'}, {0x85, 'u'}, {0x89, 'e'}, {0x8A, 'O'}, {0x8B, 'o'}, {0x94, 'o'},
    {0x99, 'O'}, {0x9A, 'U'}, {0xB7, 'E'}, {0xD3, 'E'}, {0xD8, 'e'}, {0xDE, 'U'},
    {0xEB, 'U'}, {0xFB, 'u'}, {0xFC, 'R'}, {0xFD, 'r'}};

constexpr PlainLetter PlainLetters895[10] = {
    {0x81, 'u'}, {0x88, 'e'}, {0x89, 'E'}, {0x94, 'o'}, {0x96, 'u'},
    {0x99, 'O'}, {0x9A, 'U'}, {0x9E, 'R'}, {0xA6, 'U'}, {0xA9, 'r'}};

namespace {

// First register code of each set; each set holds LetterCount consecutive codes.
constexpr uint8_t SetAFirst = 0x7B, SetBFirst = 0x86;
constexpr int LetterCount = 34;

// 895 has register letters or plain letters exactly at 0x80..0xAB.
constexpr uint8_t Last895 = 0xAB;

// Conversion tables, derived from the letters above: a 0 entry means
// "unchanged".
struct CharTables {
  // Covers the whole upper half of 852 (0x80..0xFF), and every entry that is not a letter stays 0.
  uint8_t to852[2][128];    // [set][c - 0x80]: register code
  uint8_t plain852[128];    // [c - 0x80]: plain letter
  // Only 44 entries: 895 is mapped only at 0x80..0xAB.
  uint8_t to895[2][44];     // [set][c - 0x80]
  uint8_t plain895[44];
  // The reverse map: for example Á is set B code 0x86, giving [1][0x86 - 0x86] = 1, its row.
  uint8_t letterAt[2][LetterCount];  // [set][d - first code]: index into RegisterLetters
};

constexpr CharTables MakeTables() {
  // Zero-initialised: a 0 entry means "unchanged". This is unambiguous because every register code
  // is at least 0x7B and every plain letter is ASCII.
  CharTables t{};
  for (int i = 0; i < LetterCount; ++i) {
    const RegisterLetter& l = RegisterLetters[i];
    const uint8_t codes[2] = {l.SetA, l.SetB};
    for (int set = 0; set < 2; ++set) {
      t.to852[set][l.Cp852 - 0x80] = codes[set];
      t.to895[set][l.Cp895 - 0x80] = codes[set];
      t.letterAt[set][codes[set] - (set ? SetBFirst : SetAFirst)] = static_cast<uint8_t>(i);
    }
    t.plain852[l.Cp852 - 0x80] = static_cast<uint8_t>(l.Plain);
    t.plain895[l.Cp895 - 0x80] = static_cast<uint8_t>(l.Plain);
  }
  // Filled after the register letters, so a code listed here replaces that entry's plain letter.
  for (const PlainLetter& p : PlainLetters852) t.plain852[p.Code - 0x80] = static_cast<uint8_t>(p.Plain);
  for (const PlainLetter& p : PlainLetters895) t.plain895[p.Code - 0x80] = static_cast<uint8_t>(p.Plain);
  return t;
}

constexpr CharTables Tables = MakeTables();

// Each set's codes are its range, each once; 895 holds a letter at every
// code of 0x80..0xAB.
constexpr bool SetsAreWhole() {
  // Range checks keep the table indexes in MakeTables inside their arrays. The 34 letters plus the
  // 10 plain 895 letters make exactly the 44 codes of 0x80..0xAB, so every 895 code up to Last895
  // gets an entry.
  bool seen[2][LetterCount] = {};
  bool seen895[44] = {};
  for (const RegisterLetter& l : RegisterLetters) {
    if (l.SetA < SetAFirst || l.SetA >= SetAFirst + LetterCount) return false;
    if (l.SetB < SetBFirst || l.SetB >= SetBFirst + LetterCount) return false;
    if (l.Cp895 < 0x80 || l.Cp895 > Last895 || l.Cp852 < 0x80) return false;
    if (seen[0][l.SetA - SetAFirst] || seen[1][l.SetB - SetBFirst] || seen895[l.Cp895 - 0x80]) return false;
    seen[0][l.SetA - SetAFirst] = seen[1][l.SetB - SetBFirst] = seen895[l.Cp895 - 0x80] = true;
  }
  for (const PlainLetter& p : PlainLetters895) {
    if (p.Code < 0x80 || p.Code > Last895 || seen895[p.Code - 0x80]) return false;
    seen895[p.Code - 0x80] = true;
  }
  for (bool s : seen895)
    if (!s) return false;
  return true;
}
static_assert(SetsAreWhole());

}  // namespace

uint8_t PcCharToDevice(uint8_t c, int codePage, bool setB) {
  // Tested before the CODEPAGE 0 check, so '^' and '[', '\', ']', '_', '`' are replaced even when
  // nothing else is converted. '^' is handled before the blank range that contains it.
  if (c == '^') return 0x1F;
  if (c >= '[' && c <= '`') return ' ';
  if (codePage == 0 || c < 0x80) return c;
  int set = setB ? 1 : 0;
  // CodePageOf chooses the table; only the sign of the setting chooses plain letters.
  bool plain = codePage < 0;
  switch (CodePageOf(codePage)) {
    case 1250:
      // A 1250 character goes through the OEM step first. If the result is ASCII it is sent as is;
      // otherwise the 852 tables apply (the Cp1250 column records, for example, 0xE1 for á, whose
      // Cp852 code is 0xA0).
      c = ToOemChar(c);
      if (c < 0x80) return c;
      [[fallthrough]];
    case 852: {
      // Example: 852 0xB5 (Á) gives 0x86 with set B and 0x7C with set A, or 'A' with a negative
      // CODEPAGE. A code found in neither table is sent unchanged.
      uint8_t code = Tables.to852[set][c - 0x80];
      if (code != 0 && !plain) return code;
      uint8_t letter = Tables.plain852[c - 0x80];
      return letter != 0 ? letter : c;
    }
    case 895: {
      // Above 0xAB neither 895 table has an entry, so the code goes unchanged.
      if (c > Last895) return c;
      uint8_t code = Tables.to895[set][c - 0x80];
      if (code != 0 && !plain) return code;
      uint8_t letter = Tables.plain895[c - 0x80];
      return letter != 0 ? letter : c;
    }
    default:
      return c;
  }
}

uint8_t DeviceCharToPc(uint8_t d, int codePage, bool setB) {
  // Tested before the CODEPAGE 0 check, so 0x1F always comes back as '^'.
  if (d == 0x1F) return '^';
  if (codePage == 0) return d;
  int set = setB ? 1 : 0;
  uint8_t first = setB ? SetBFirst : SetAFirst;
  // Outside the set's 34 codes nothing changes. Inside, SetsAreWhole guarantees a letter for every
  // code; for example set A 0x7B gives row 0 (á).
  if (d < first || d >= first + LetterCount) return d;
  const RegisterLetter& letter = RegisterLetters[Tables.letterAt[set][d - first]];
  return LetterInCodePage(codePage, letter.Cp852, letter.Cp895, d);
}
