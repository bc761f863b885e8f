/*
 * Tests the conversions between PC code pages and the register's two character sets, A and B, for
 * 34 accented letters. RegisterLetters must give each letter one set A code (0x7B upward, in table
 * order), one set B code in 0x86–0xA7, and one code page 895 code. Together with PlainLetters895,
 * these 895 codes take each of 0x80–0xAB exactly once. PcCharToDevice and DeviceCharToPc are
 * checked against a separately typed letter table for code pages 852, 895 and 1250, where a
 * negative code page makes PcCharToDevice send the plain letter. They are also checked on single
 * characters outside that table.
 */
#include "dovremik/tables/char_sets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 34 letters fill 34 slots in each of sets A and B, so a duplicate always leaves a gap somewhere.
// In code page 895, 34 letters and the plain letters fill 44 slots, so PlainLetters895 must hold
// exactly 10 codes.
TEST(CharSets, EachSetHoldsEveryCodeOfItsRangeOnce) {
  int seenA[34] = {}, seenB[34] = {}, seen895[44] = {};
  for (int i = 0; i < 34; ++i) {
    const RegisterLetter& l = RegisterLetters[i];
    EXPECT_EQ(l.SetA, 0x7B + i);  // set A follows the letters' order
    ASSERT_GE(l.SetB, 0x86);
    ASSERT_LE(l.SetB, 0xA7);
    ++seenB[l.SetB - 0x86];
    ++seenA[l.SetA - 0x7B];
    ASSERT_GE(l.Cp895, 0x80);
    ASSERT_LE(l.Cp895, 0xAB);
    ++seen895[l.Cp895 - 0x80];
  }
  for (const PlainLetter& p : PlainLetters895) {
    ASSERT_GE(p.Code, 0x80);
    ASSERT_LE(p.Code, 0xAB);
    ++seen895[p.Code - 0x80];
  }
  // A slot seen once in both sets gives 1*10+1 = 11; a set A duplicate paired with a set B gap
  // gives 20 and fails.
  for (int i = 0; i < 34; ++i) EXPECT_EQ(seenA[i] * 10 + seenB[i], 11) << i;
  for (int i = 0; i < 44; ++i) EXPECT_EQ(seen895[i], 1) << std::hex << 0x80 + i;
}

// The letter table typed as the register's documents give it, not taken
// from the code's own table, so that a wrong code in either fails.
TEST(CharSets, LettersGoToTheRegisterAndBack) {
  // The set A and set B codes, the codes in code pages 852, 895 and 1250, and the plain ASCII
  // letter.
  struct Letter { uint8_t setA, setB, cp852, cp895, cp1250; char plain; };
  static const Letter letters[] = {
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
  for (const Letter& l : letters) {
    for (bool setB : {false, true}) {
      const uint8_t code = setB ? l.setB : l.setA;
      for (int codePage : {852, 895, 1250}) {
        const uint8_t pc = codePage == 852 ? l.cp852 : codePage == 895 ? l.cp895 : l.cp1250;
        SCOPED_TRACE(std::to_string(codePage) + (setB ? " B " : " A ") + std::to_string(pc));
        EXPECT_EQ(PcCharToDevice(pc, codePage, setB), code);
        // Reading back ignores the sign of the code page, so a device code gives the accented PC
        // code either way.
        EXPECT_EQ(PcCharToDevice(pc, -codePage, setB), static_cast<uint8_t>(l.plain));
        EXPECT_EQ(DeviceCharToPc(code, codePage, setB), pc);
        EXPECT_EQ(DeviceCharToPc(code, -codePage, setB), pc);
      }
    }
  }
}

// '^' goes to 0x1F in both sets and even with code page 0, while '[', '\\', ']', '_' and '`'
// become spaces. ASCII letters and '{' pass through, and so does any byte with code page 0 or 437.
// Some code-page bytes outside the letter table go to a plain letter (0xFD in 852 gives 'r' in
// both sets, negated or not), and others pass unchanged (0xB0 in 852).
TEST(CharSets, OtherCharactersOut) {
  struct { uint8_t c; int codePage; bool setB; uint8_t sent; } cases[] = {
      {'^', 0, false, 0x1F},   {'^', 852, true, 0x1F},  {'[', 852, false, ' '},  {'\\', 0, false, ' '},
      {']', 895, false, ' '},  {'_', 1250, true, ' '},  {'`', 852, false, ' '},  {'A', 852, false, 'A'},
      {'{', 852, false, '{'},  {0xAC, 852, false, 0x80}, {0xAC, -852, false, 'C'}, {0xAC, 0, false, 0xAC},
      {0xFD, 852, false, 'r'}, {0xFD, -852, true, 'r'}, {0x85, 852, true, 'u'},  {0xB0, 852, false, 0xB0},
      {0xA9, 895, false, 'r'}, {0x9E, -895, true, 'R'}, {0xE1, 895, false, 0xE1}, {0xAC, 895, false, 0xAC},
      {0xA0, 437, false, 0xA0}, {0xF8, 1250, false, 'r'}, {0x8A, 1250, true, 0x9E}, {0xE8, -1250, false, 'c'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PcCharToDevice(c.c, c.codePage, c.setB), c.sent)
        << std::hex << int(c.c) << " " << std::dec << c.codePage << (c.setB ? " B" : " A");
}

// 0x1F reads as '^'. With code page 0 or 437 a device code comes back unchanged. The set decides
// the meaning: 0x7B gives 0xA0 in set A but stays 0x7B in set B, and 0x86 gives 0xB5 in set B but
// 0xD6 in set A. 0xA8, past set B's range, passes through.
TEST(CharSets, OtherCharactersIn) {
  struct { uint8_t d; int codePage; bool setB; uint8_t pc; } cases[] = {
      {0x1F, 852, false, '^'}, {0x1F, 0, true, '^'},   {0x7B, 0, false, 0x7B},  {0x7B, 852, false, 0xA0},
      {0x7B, 852, true, 0x7B}, {0x86, 852, true, 0xB5}, {0x86, 852, false, 0xD6}, {0xA8, 852, true, 0xA8},
      {0x9D, 895, false, 0x9D}, {0x80, 895, false, 0x80}, {'A', 1250, false, 'A'}, {0x9C, 1250, false, 0x8E},
      {0xA0, 437, true, 0xA0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DeviceCharToPc(c.d, c.codePage, c.setB), c.pc)
        << std::hex << int(c.d) << " " << std::dec << c.codePage << (c.setB ? " B" : " A");
}

// The first letter lands on its own set B code 0xA0 or set A code 0x96, and every character of the
// name survives the round trip in both sets.
TEST(CharSets, ASlovakNameSurvivesTheRegister) {
  const std::string name = "Ťažký kôň Ľubomír";  // code page 1250 at run time
  for (bool setB : {false, true}) {
    std::string device, back;
    for (char c : name) device += static_cast<char>(PcCharToDevice(static_cast<uint8_t>(c), 1250, setB));
    for (char d : device) back += static_cast<char>(DeviceCharToPc(static_cast<uint8_t>(d), 1250, setB));
    EXPECT_EQ(back, name);
    EXPECT_EQ(static_cast<uint8_t>(device[0]), setB ? 0xA0 : 0x96);
  }
}

}  // namespace
