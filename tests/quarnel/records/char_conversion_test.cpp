// The register's national characters against code pages 852, 895 and 1250.

#include <gtest/gtest.h>

#include <cstdint>

#include "quarnel/records/char_conversion.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"

namespace {

struct Case {
  int codePage;
  int version;
  uint8_t from;
  uint8_t to;
};

TEST(RegisterChars, Received) {
  const Case cases[] = {
      {852, 20, 0x91, 0x9F},   // č
      {852, 20, 0x8D, 0xB5},   // Á
      {852, 20, 0x7B, 0xD4},   // ď
      {852, 20, 0xA3, 0xE5},   // ň
      {852, 20, 0x7F, 0xDB},   // full block
      {895, 20, 0x91, 0x87},   // č
      {895, 20, 0x8C, 0x9E},   // Ř
      {895, 20, 0x7F, 0xDB},   // full block
      {-895, 20, 0x9D, 0xA6},  // Ů, the sign does not matter here
      {1250, 20, 0x91, 0xE8},  // č
      {1250, 20, 0x9E, 0xDD},  // Ý
      {852, 20, 0xA4, 0xA4},   // past the national characters
      {852, 20, 0x7A, 'z'},
      {852, 19, 0x91, 0x91},   // older registers: as it is
      {0, 20, 0x91, 0x91},
      {852, 20, 0x1F, '^'},
      {852, 19, 0x1F, '^'},
      {0, 20, 0x00, ' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceCharToPc(c.from, c.codePage, c.version), c.to)
        << std::hex << int{c.from} << " code page " << std::dec << c.codePage;
  }
}

TEST(RegisterChars, Sent) {
  const Case cases[] = {
      {852, 20, 0xB5, 0x8D},   // Á
      {852, 20, 0x9F, 0x91},   // č
      {852, 20, 0xFC, 0x8C},   // Ř
      {-852, 20, 0x9F, 'c'},   // č as its plain letter
      {-852, 20, 0xB5, 'A'},
      {1250, 20, 0xE1, 0x95},  // á
      {1250, 20, 0x8E, 0x8B},  // Ž
      {-1250, 20, 0xF2, 'n'},  // ň
      {895, 20, 0x87, 0x91},   // č
      {895, 20, 0xAB, 0x9F},   // Ŕ
      {-895, 20, 0x92, 'Z'},   // Ž
      {895, 20, 0xAC, 0xAC},   // above the letters of 895
      {852, 20, 'A', 'A'},
      {852, 20, '^', 0x1F},
      {852, 20, 0xDB, 0x7F},   // full block
      {-852, 20, 0xDB, 0x7F},
      {852, 19, 0xB5, 0xB5},   // older registers: as it is but '^' and the block
      {852, 19, '^', 0x1F},
      {852, 19, 0xDB, 0x7F},
      {0, 20, 0xE1, 0xE1},
      {0, 20, '^', 0x1F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PcCharToDevice(c.from, c.codePage, c.version), c.to)
        << std::hex << int{c.from} << " code page " << std::dec << c.codePage;
  }
}

// Every national character of the register, in code page 852, with the
// plain letter sent in its place under a negative CODEPAGE.
struct National {
  uint8_t code;
  uint8_t cp852;
  char plain;
};
constexpr National Nationals[] = {
    {0x7B, 0xD4, 'd'}, {0x7C, 0x84, 'a'}, {0x7D, 0xD8, 'e'}, {0x7E, 0xEA, 'r'}, {0x80, 0xA1, 'i'},
    {0x81, 0xA2, 'o'}, {0x82, 0x93, 'o'}, {0x83, 0xA3, 'u'}, {0x84, 0x85, 'u'}, {0x85, 0xEC, 'y'},
    {0x86, 0x92, 'l'}, {0x87, 0x95, 'L'}, {0x88, 0xE6, 'S'}, {0x89, 0xAC, 'C'}, {0x8A, 0x9B, 'T'},
    {0x8B, 0xA6, 'Z'}, {0x8C, 0xFC, 'R'}, {0x8D, 0xB5, 'A'}, {0x8E, 0x90, 'E'}, {0x8F, 0x96, 'l'},
    {0x90, 0xE7, 's'}, {0x91, 0x9F, 'c'}, {0x92, 0x9C, 't'}, {0x93, 0xA7, 'z'}, {0x94, 0xFD, 'r'},
    {0x95, 0xA0, 'a'}, {0x96, 0x82, 'e'}, {0x97, 0x8E, 'A'}, {0x98, 0xB7, 'E'}, {0x99, 0xD6, 'I'},
    {0x9A, 0xE0, 'O'}, {0x9B, 0xE2, 'O'}, {0x9C, 0xE9, 'U'}, {0x9D, 0xDE, 'U'}, {0x9E, 0xED, 'Y'},
    {0x9F, 0xE8, 'R'}, {0xA0, 0x91, 'L'}, {0xA1, 0xD5, 'N'}, {0xA2, 0xD2, 'D'}, {0xA3, 0xE5, 'n'},
};

TEST(RegisterChars, EveryNationalCharacterBothWaysIn852) {
  for (const National& n : Nationals) {
    EXPECT_EQ(DeviceCharToPc(n.code, 852, 20), n.cp852) << std::hex << int{n.code};
    EXPECT_EQ(PcCharToDevice(n.cp852, 852, 20), n.code) << std::hex << int{n.code};
    EXPECT_EQ(PcCharToDevice(n.cp852, -852, 20), static_cast<uint8_t>(n.plain)) << std::hex << int{n.code};
  }
  // The full block has no plain letter.
  EXPECT_EQ(PcCharToDevice(0xDB, -852, 20), 0x7F);
}

// The same characters in code page 895 and in 1250 (through the OEM page).
struct NationalElsewhere {
  uint8_t code;
  uint8_t cp895;
  uint8_t cp1250;
};
constexpr NationalElsewhere NationalsElsewhere[] = {
    {0x7B, 0x83, 0xEF}, {0x7C, 0x84, 0xE4}, {0x7D, 0x88, 0xEC}, {0x7E, 0xAA, 0xE0},
    {0x80, 0xA1, 0xED}, {0x81, 0xA2, 0xF3}, {0x82, 0x93, 0xF4}, {0x83, 0xA3, 0xFA},
    {0x84, 0x96, 0xF9}, {0x85, 0x98, 0xFD}, {0x86, 0x8D, 0xE5}, {0x87, 0x9C, 0xBC},
    {0x88, 0x9B, 0x8A}, {0x89, 0x80, 0xC8}, {0x8A, 0x86, 0x8D}, {0x8B, 0x92, 0x8E},
    {0x8C, 0x9E, 0xD8}, {0x8D, 0x8F, 0xC1}, {0x8E, 0x90, 0xC9}, {0x8F, 0x8C, 0xBE},
    {0x90, 0xA8, 0x9A}, {0x91, 0x87, 0xE8}, {0x92, 0x9F, 0x9D}, {0x93, 0x91, 0x9E},
    {0x94, 0xA9, 0xF8}, {0x95, 0xA0, 0xE1}, {0x96, 0x82, 0xE9}, {0x97, 0x8E, 0xC4},
    {0x98, 0x89, 0xCC}, {0x99, 0x8B, 0xCD}, {0x9A, 0x95, 0xD3}, {0x9B, 0xA7, 0xD4},
    {0x9C, 0x97, 0xDA}, {0x9D, 0xA6, 0xD9}, {0x9E, 0x9D, 0xDD}, {0x9F, 0xAB, 0xC0},
    {0xA0, 0x8A, 0xC5}, {0xA1, 0xA5, 0xD2}, {0xA2, 0x85, 0xCF}, {0xA3, 0xA4, 0xF2},
};

TEST(RegisterChars, EveryNationalCharacterBothWaysIn895And1250) {
  for (const NationalElsewhere& n : NationalsElsewhere) {
    EXPECT_EQ(DeviceCharToPc(n.code, 895, 20), n.cp895) << std::hex << int{n.code};
    EXPECT_EQ(PcCharToDevice(n.cp895, 895, 20), n.code) << std::hex << int{n.code};
    EXPECT_EQ(DeviceCharToPc(n.code, 1250, 20), n.cp1250) << std::hex << int{n.code};
    EXPECT_EQ(PcCharToDevice(n.cp1250, 1250, 20), n.code) << std::hex << int{n.code};
  }
}

// 0xDB is the full block in the OEM pages only; in 1250 it is a letter the
// register lacks.
TEST(RegisterChars, BlockCodeIsTheBlockInEveryCodePage) {
  EXPECT_EQ(PcCharToDevice(0xDB, 1250, 20), 0x7F);  // Ű in 1250 all the same
  EXPECT_EQ(PcCharToDevice(0xDB, -1250, 20), 0x7F);
  EXPECT_EQ(PcCharToDevice(0xFB, 1250, 20), 'u');   // ű
  EXPECT_EQ(PcCharToDevice(0xDB, 895, 20), 0x7F);
  EXPECT_EQ(PcCharToDevice(0xDB, 852, 25), 0x7F);
  EXPECT_EQ(PcCharToDevice(0xDB, 1250, 19), 0x7F);
}

TEST(RegisterChars, LettersTheRegisterLacks) {
  const Case cases[] = {
      {852, 20, 0x81, 'u'}, {852, 20, 0xFB, 'u'},  // ü ű
      {852, 20, 0x9A, 'U'}, {852, 20, 0xEB, 'U'},  // Ü Ű
      {852, 20, 0x94, 'o'}, {852, 20, 0x8B, 'o'},  // ö ő
      {852, 20, 0x99, 'O'}, {852, 20, 0x8A, 'O'},  // Ö Ő
      {852, 20, 0x89, 'e'}, {852, 20, 0xD3, 'E'},  // ë Ë
      {895, 20, 0x81, 'u'}, {895, 20, 0x9A, 'U'},  // ü Ü
      {895, 20, 0x94, 'o'}, {895, 20, 0x99, 'O'},  // ö Ö
      {1250, 20, 0xFC, 'u'}, {1250, 20, 0xD6, 'O'},  // ü Ö
      {852, 20, 0x80, 0x80},  // Ç: no counterpart, sent as it is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PcCharToDevice(c.from, c.codePage, c.version), c.to)
        << std::hex << int{c.from} << " code page " << std::dec << c.codePage;
  }
}

TEST(RegisterChars, SettingAndVersionOfTheJob) {
  const int codePage = Setting("CODEPAGE").value;
  EXPECT_EQ(codePage, 895);  // the default
  DeviceVersion = 20;
  EXPECT_EQ(DeviceCharToPc(0x91), 0x87);
  EXPECT_EQ(PcCharToDevice(0x87), 0x91);
  Setting("CODEPAGE").value = -852;
  EXPECT_EQ(PcCharToDevice(0x9F), 'c');
  DeviceVersion = 19;
  EXPECT_EQ(DeviceCharToPc(0x91), 0x91);
  Setting("CODEPAGE").value = codePage;
  DeviceVersion = 0;
}

}  // namespace
