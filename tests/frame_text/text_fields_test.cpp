/*
 * Tests the text-exchange helpers: replacing a file name's extension, rewriting number and name
 * texts in place, quoting a field appended to an export line, and reading the separator, header,
 * trim and decimal choices from a settings table. Each test compares literal inputs with exact
 * expected text, so the cases also record how edge cases such as empty names, leading dots and
 * stray separators behave.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/settings.h"
#include "frame/text_fields.h"
#include "frame/text_parse.h"

namespace {

struct ExtensionCase {
  const char* name;
  const char* extension;
  const char* result;
};

// Only the last dot after the final separator counts, and only position 0 of the whole text is
// exempt. So "x/.JOB" loses ".JOB", and an empty name ends up as the bare extension.
TEST(ReplaceExtension, Cases) {
  const ExtensionCase cases[] = {
      {"JOB_P", ".TXT", "JOB_P.TXT"},
      {"JOB_P.DBF", ".TXT", "JOB_P.TXT"},
      {"JOB_P.TXT", ".TMP", "JOB_P.TMP"},
      {"C:\\DATA.1\\JOB_P", ".TXT", "C:\\DATA.1\\JOB_P.TXT"},  // the dot belongs to the directory
      {"/home/u/data.1/JOB_P", ".TXT", "/home/u/data.1/JOB_P.TXT"},
      {"/home/u/data.1/JOB_P.dbf", ".TXT", "/home/u/data.1/JOB_P.TXT"},
      {"A:JOB_P", ".TXT", "A:JOB_P.TXT"},
      {".JOB", ".TXT", ".JOB.TXT"},  // the first character is never the dot
      {"x/.JOB", ".TXT", "x/.TXT"},  // only the name's own first character
      {"a.b.c", ".TXT", "a.b.TXT"},
      {"JOB_P.", ".TXT", "JOB_P.TXT"},
      {"", ".TXT", ".TXT"},
  };
  for (const ExtensionCase& c : cases) {
    std::string name = c.name;
    ReplaceExtension(name, c.extension);
    EXPECT_EQ(name, c.result) << c.name;
  }
}

// The exchange of points and commas happens only with commaDecimals set. A default TextFileFormat
// leaves "1.234,50" untouched.
TEST(SwapDecimalSeparator, OnlyWithCommaDecimals) {
  TextFileFormat comma;
  comma.commaDecimals = true;
  char both[] = "1.234,50";
  SwapDecimalSeparator(both, comma);
  EXPECT_STREQ(both, "1,234.50");
  char kept[] = "1.234,50";
  SwapDecimalSeparator(kept, TextFileFormat{});
  EXPECT_STREQ(kept, "1.234,50");
}

TEST(RemoveCommas, EveryCommaGoes) {
  char text[] = ",1,,234.5,";
  RemoveCommas(text);
  EXPECT_STREQ(text, "1234.5");
}

TEST(UpperCaseText, AsciiLettersOnly) {
  char text[] = "nazov_1 \xE8\xED";  // č í in code page 1250 stay
  UpperCaseText(text);
  EXPECT_STREQ(text, "NAZOV_1 \xE8\xED");
}

struct QuoteCase {
  char separator;
  const char* text;
  const char* line;
};

TEST(QuoteField, QuotesWhatWouldSplitOrConfuse) {
  const QuoteCase cases[] = {
      {'\t', "Chlieb", "Chlieb"},
      {'\t', "", ""},
      {'\t', "Say \"hi\"", "\"Say \"\"hi\"\"\""},
      {'\t', "a;b", "\"a;b\""},  // ';' even when it is not the separator
      {'\t', "a\tb", "\"a\tb\""},
      {',', "12,50", "\"12,50\""},
      {',', "12.50", "12.50"},
      {'|', "a|b", "\"a|b\""},
      {'|', "\"", "\"\"\"\""},
  };
  for (const QuoteCase& c : cases) {
    TextFileFormat format;
    format.separator = c.separator;
    // The line starts as "x" so the check also proves QuoteField appends to what is there rather
    // than replacing it.
    std::string line = "x";
    QuoteField(line, c.text, format);
    EXPECT_EQ(line, std::string("x") + c.line) << c.text;
  }
}

// The table ends at the entry with an empty name and a null text. TEXTFLDS gives its first
// character as the separator, so "\t\bTAB" yields a tab and ";x" yields ';'.
TEST(TextFormatFromSettings, TakesTheFourSettings) {
  char fields[] = "\t\bTAB";
  char decimals[] = ",";
  char one[] = "1";
  SettingEntry table[] = {
      {"TEXTHEAD", 'N', 1, one, 0.0, 0},
      {"TEXTTRIM", 'N', 1, one, 0.0, 0},
      {"TEXTFLDS", 'C', 0, fields, 0.0, 0},
      {"TEXTDECS", 'C', 0, decimals, 0.0, 0},
      {"", 0, 0, nullptr, 0.0, 0},
  };
  TextFileFormat format = TextFormatFromSettings(table);
  EXPECT_EQ(format.separator, '\t');
  EXPECT_TRUE(format.header);
  EXPECT_TRUE(format.trim);
  EXPECT_TRUE(format.commaDecimals);

  char semicolon[] = ";x";
  char point[] = ".";
  // Zeroing only the numeric value turns header and trim off, even though their text still reads
  // "1".
  table[0].value = 0;
  table[1].value = 0;
  table[2].text = semicolon;
  table[3].text = point;
  format = TextFormatFromSettings(table);
  EXPECT_EQ(format.separator, ';');
  EXPECT_FALSE(format.header);
  EXPECT_FALSE(format.trim);
  EXPECT_FALSE(format.commaDecimals);
}

}  // namespace
