/*
 * Tests of the result texts: FindResultText's lookup by code with a fallback text, the order and
 * count of the ResultTexts table, ModeSetText's text for a set of mode bits, and the first line
 * speeds in BaudRateCodes.
 */
#include "dovremik/link/port_line.h"
#include "dovremik/tables/result_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Codes 26 and 137 share one text. Codes without a row, including 0, negative codes and gaps such
// as 25 and 207, all get the same fallback text.
TEST(ResultTexts, CodesFindTheirTexts) {
  struct { int code; const char* text; } cases[] = {
      {1, "Chyba počas komunikácie (zlý blok, CRC, operácia...)"},
      {9, "ONLINE predaj nie je povolený v tomto režime! (potrebné prepnúť pokladnicu do R alebo T režimu)"},
      {26, "Nesprávny čiarový kód"},
      {137, "Nesprávny čiarový kód"},
      {48, "Zly typ pokladnice"},
      {199, "Je potrebné zadať číslo dokumentu, aby bolo možné otvoriť účtenku"},
      {202, "Bol prijatý nespávny znak"},
      {212, "Hodnota je mimo rozsah"},
      {216, "Prerušenie komunikácie obsluhou"},
      {235, "INI: chybná hodnota"},
      {207, "??? chyba"},
      {25, "??? chyba"},
      {0, "??? chyba"},
      {-60, "??? chyba"},
      {236, "??? chyba"},
  };
  for (const auto& c : cases) EXPECT_STREQ(FindResultText(c.code), c.text) << c.code;
  // Texts are code page 1250 at run time: 'š' is 0x9A.
  EXPECT_EQ(static_cast<unsigned char>(FindResultText(216)[5]), 0x9A);
}

// The table ends at the row with a null Text. Codes must rise strictly, and 96 of the 114 rows
// have codes below 200.
TEST(ResultTexts, OneHundredFourteenRowsInCodeOrder) {
  int rows = 0, registerRows = 0, previous = 0;
  for (const ResultText* row = ResultTexts; row->Text; ++row, ++rows) {
    EXPECT_GT(row->Code, previous);
    previous = row->Code;
    if (row->Code < 200) ++registerRows;
  }
  EXPECT_EQ(rows, 114);
  EXPECT_EQ(registerRows, 96);
}

// Bit 1 reads "0", bit 2 "1" and bit 4 "2". Bits 1 and 2 together read "0/1", and bits 1 and 4
// read "0/2", while bits 2 and 4 together and all three bits read "". 0x0B reads "0/1", so bit 8
// adds nothing.
TEST(ResultTexts, ModeSetsAndLineSpeeds) {
  struct { uint8_t modes; const char* text; } modes[] = {
      {0, ""}, {1, "0"}, {2, "1"}, {3, "0/1"}, {4, "2"}, {5, "0/2"}, {6, ""}, {7, ""}, {0x0B, "0/1"},
  };
  for (const auto& m : modes) EXPECT_STREQ(ModeSetText(m.modes), m.text) << int(m.modes);
  EXPECT_EQ(BaudRateCodes[0], 1200u);
  EXPECT_EQ(BaudRateCodes[3], 9600u);
  EXPECT_EQ(BaudRateCodes[5], 38400u);
}

}  // namespace
