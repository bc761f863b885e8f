/*
 * Checks the register's letter tables and the two conversions between PC code pages and the
 * register's character sets A and B. RegisterLetters pairs each of 34 letters with its codes in
 * sets A and B and in pages 852, 895 and 1250. Toward the device, a negated code page gives the
 * plain letter instead of the register code. The other direction returns the PC character for
 * either sign, as the round-trip test expects.
 */
#include "dovremik/char_sets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
  // The two counts are packed as tens and units, so 11 means the code appeared exactly once in set
  // A and once in set B; 10, 21 or 1 would show a gap or a duplicate.
  for (int i = 0; i < 34; ++i) EXPECT_EQ(seenA[i] * 10 + seenB[i], 11) << i;
  // The 44 page-895 codes from 0x80 to 0xAB are shared between the register letters and
  // PlainLetters895 with no overlap and no gap.
  for (int i = 0; i < 44; ++i) EXPECT_EQ(seen895[i], 1) << std::hex << 0x80 + i;
}

TEST(CharSets, LettersGoToTheRegisterAndBack) {
  for (const RegisterLetter& l : RegisterLetters) {
    for (bool setB : {false, true}) {
      // Every letter must convert both ways for both sets under all three pages: 34 letters times
      // 2 sets times 3 pages.
      uint8_t code = setB ? l.SetB : l.SetA;
      for (int codePage : {852, 895, 1250}) {
        uint8_t pc = codePage == 852 ? l.Cp852 : codePage == 895 ? l.Cp895 : l.Cp1250;
        SCOPED_TRACE(std::to_string(codePage) + (setB ? " B " : " A ") + std::to_string(pc));
        EXPECT_EQ(PcCharToDevice(pc, codePage, setB), code);
        EXPECT_EQ(PcCharToDevice(pc, -codePage, setB), static_cast<uint8_t>(l.Plain));
        EXPECT_EQ(DeviceCharToPc(code, codePage, setB), pc);
        EXPECT_EQ(DeviceCharToPc(code, -codePage, setB), pc);
      }
    }
  }
}

// Covers single characters outside the round trip. '^' goes out as 0x1F, several ASCII punctuation
// marks go out as a blank, and some page letters go out as a plain ASCII letter. With page 0 or
// 437, bytes such as 0xAC and 0xA0 pass unchanged.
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

// Device codes coming in: 0x1F turns back into '^'. A code's meaning depends on the set: under
// page 852, 0x7B reads as 0xA0 in set A but stays 0x7B in set B. With page 0 or 437, codes pass
// unchanged.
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

// Each byte of the name goes to the device and back on its own, so every letter in it needs a code
// in both sets under page 1250.
TEST(CharSets, ASlovakNameSurvivesTheRegister) {
  const std::string name = "Ťažký kôň Ľubomír";  // code page 1250 at run time
  for (bool setB : {false, true}) {
    std::string device, back;
    for (char c : name) device += static_cast<char>(PcCharToDevice(static_cast<uint8_t>(c), 1250, setB));
    for (char d : device) back += static_cast<char>(DeviceCharToPc(static_cast<uint8_t>(d), 1250, setB));
    EXPECT_EQ(back, name);
    // The first letter's device code shows which set was used: 0xA0 in set B, 0x96 in set A.
    EXPECT_EQ(static_cast<uint8_t>(device[0]), setB ? 0xA0 : 0x96);
  }
}

}  // namespace
