#include "quarnel/records/char_conversion.h"

#include <cstdlib>

#include "frame/oem_chars.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"

namespace {

constexpr uint8_t FirstNational = 0x7B;
constexpr uint8_t LastNational = 0xA3;
constexpr int NationalCount = LastNational - FirstNational + 1;
constexpr uint8_t FullBlock852 = 0xDB;  // the same code in 895

// One national character of the register, by its code from 0x7B on.
struct NationalChar {
  uint8_t Cp852;
  uint8_t Cp895;
  char Plain;
};

constexpr NationalChar NationalChars[NationalCount] = {
    {0xD4, 0x83, 'd'},  // 7B ď
    {0x84, 0x84, 'a'},  // 7C ä
    {0xD8, 0x88, 'e'},  // 7D ě
    {0xEA, 0xAA, 'r'},  // 7E ŕ
    {0xDB, 0xDB, 0x7F}, // 7F full block
    {0xA1, 0xA1, 'i'},  // 80 í
    {0xA2, 0xA2, 'o'},  // 81 ó
    {0x93, 0x93, 'o'},  // 82 ô
    {0xA3, 0xA3, 'u'},  // 83 ú
    {0x85, 0x96, 'u'},  // 84 ů
    {0xEC, 0x98, 'y'},  // 85 ý
    {0x92, 0x8D, 'l'},  // 86 ĺ
    {0x95, 0x9C, 'L'},  // 87 Ľ
    {0xE6, 0x9B, 'S'},  // 88 Š
    {0xAC, 0x80, 'C'},  // 89 Č
    {0x9B, 0x86, 'T'},  // 8A Ť
    {0xA6, 0x92, 'Z'},  // 8B Ž
    {0xFC, 0x9E, 'R'},  // 8C Ř
    {0xB5, 0x8F, 'A'},  // 8D Á
    {0x90, 0x90, 'E'},  // 8E É
    {0x96, 0x8C, 'l'},  // 8F ľ
    {0xE7, 0xA8, 's'},  // 90 š
    {0x9F, 0x87, 'c'},  // 91 č
    {0x9C, 0x9F, 't'},  // 92 ť
    {0xA7, 0x91, 'z'},  // 93 ž
    {0xFD, 0xA9, 'r'},  // 94 ř
    {0xA0, 0xA0, 'a'},  // 95 á
    {0x82, 0x82, 'e'},  // 96 é
    {0x8E, 0x8E, 'A'},  // 97 Ä
    {0xB7, 0x89, 'E'},  // 98 Ě
    {0xD6, 0x8B, 'I'},  // 99 Í
    {0xE0, 0x95, 'O'},  // 9A Ó
    {0xE2, 0xA7, 'O'},  // 9B Ô
    {0xE9, 0x97, 'U'},  // 9C Ú
    {0xDE, 0xA6, 'U'},  // 9D Ů
    {0xED, 0x9D, 'Y'},  // 9E Ý
    {0xE8, 0xAB, 'R'},  // 9F Ŕ
    {0x91, 0x8A, 'L'},  // A0 Ĺ
    {0xD5, 0xA5, 'N'},  // A1 Ň
    {0xD2, 0x85, 'D'},  // A2 Ď
    {0xE5, 0xA4, 'n'},  // A3 ň
};

// Letters the register lacks, sent as their plain letter.
struct PlainLetter {
  uint8_t Code;
  char Plain;
};
constexpr PlainLetter PlainLetters852[] = {
    {0x81, 'u'}, {0xFB, 'u'}, {0x9A, 'U'}, {0xEB, 'U'}, {0x94, 'o'}, {0x8B, 'o'},
    {0x99, 'O'}, {0x8A, 'O'}, {0x89, 'e'}, {0xD3, 'E'}};
constexpr PlainLetter PlainLetters895[] = {{0x81, 'u'}, {0x9A, 'U'}, {0x94, 'o'}, {0x99, 'O'}};

// 895 has a national or a plain letter at every code of 0x80..0xAB.
constexpr uint8_t Last895 = 0xAB;

// PC character (from 0x80) to register code or plain letter; 0: unchanged.
struct PcTables {
  uint8_t from852[128];
  uint8_t from895[128];
};

constexpr PcTables MakePcTables() {
  PcTables t{};
  for (int i = 0; i < NationalCount; ++i) {
    t.from852[NationalChars[i].Cp852 - 0x80] = static_cast<uint8_t>(FirstNational + i);
    t.from895[NationalChars[i].Cp895 - 0x80] = static_cast<uint8_t>(FirstNational + i);
  }
  for (const PlainLetter& p : PlainLetters852) t.from852[p.Code - 0x80] = static_cast<uint8_t>(p.Plain);
  for (const PlainLetter& p : PlainLetters895) t.from895[p.Code - 0x80] = static_cast<uint8_t>(p.Plain);
  return t;
}

constexpr PcTables Tables = MakePcTables();

// Every national character has its own code in both pages, and 895 is
// whole at 0x80..0xAB.
constexpr bool TablesAreWhole() {
  int seen852[128] = {};
  int seen895[128] = {};
  for (const NationalChar& n : NationalChars) {
    if (n.Cp852 < 0x80 || n.Cp895 < 0x80) return false;
    ++seen852[n.Cp852 - 0x80];
    ++seen895[n.Cp895 - 0x80];
  }
  for (const PlainLetter& p : PlainLetters852) ++seen852[p.Code - 0x80];
  for (const PlainLetter& p : PlainLetters895) ++seen895[p.Code - 0x80];
  for (int i = 0; i < 128; ++i) {
    if (seen852[i] > 1 || seen895[i] > 1) return false;
    if (i <= Last895 - 0x80 && seen895[i] != 1) return false;
  }
  return true;
}
static_assert(TablesAreWhole());

}  // namespace

uint8_t DeviceCharToPc(uint8_t code, int codePage, int version) {
  if (code == 0) return ' ';
  if (code == 0x1F) return '^';
  if (version < 20 || codePage == 0 || code < FirstNational || code > LastNational) return code;
  const NationalChar& n = NationalChars[code - FirstNational];
  return LetterInCodePage(codePage, n.Cp852, n.Cp895, code);
}

uint8_t PcCharToDevice(uint8_t c, int codePage, int version) {
  // The block rule holds in every code page, also where 0xDB is a letter (Ű
  // in 1250): registers and tables made with the program rely on it.
  if (c == '^') c = 0x1F;
  else if (c == FullBlock852) c = 0x7F;
  if (version < 20 || codePage == 0 || c < 0x80) return c;
  uint8_t mapped = 0;
  switch (CodePageOf(codePage)) {
    case 1250:
      c = ToOemChar(c);
      if (c >= 0x80) mapped = Tables.from852[c - 0x80];
      break;
    case 852:
      mapped = Tables.from852[c - 0x80];
      break;
    case 895:
      if (c <= Last895) mapped = Tables.from895[c - 0x80];
      break;
    default:
      break;
  }
  if (mapped == 0) return c;
  if (codePage < 0 && mapped >= FirstNational) {
    return static_cast<uint8_t>(NationalChars[mapped - FirstNational].Plain);
  }
  return mapped;
}

uint8_t DeviceCharToPc(uint8_t code) {
  return DeviceCharToPc(code, Setting("CODEPAGE").value, DeviceVersion);
}

uint8_t PcCharToDevice(uint8_t c) {
  return PcCharToDevice(c, Setting("CODEPAGE").value, DeviceVersion);
}
