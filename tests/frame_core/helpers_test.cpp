/*
 * Tests the frame's small helpers: hex text to numbers and back, the tables between page 1250 and
 * page 852 (OEM), and 1250 to and from UTF-8. It also tests the executable's directory, case-loose
 * file lookup, opening only regular files, and the user's decimal separator. Most checks compare
 * against fixed cases. Where an iconv program is installed, the OEM tables are also compared byte
 * by byte with it through RunProgram.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/exe_dir.h"
#include "frame/hex.h"
#include "frame/oem_chars.h"
#include "platform/codepage.h"
#include "platform/locale.h"
#include "platform/paths.h"
#include "platform/user_files.h"
#include "tests/support/files.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

struct HexToIntCase {
  const char* text;
  int maxChars;
  int value;
};

TEST(HexToInt, Values) {
  // Reads at most maxChars characters, with leading blanks counting toward that limit, and stops
  // at the first non-hex character. For example, "  1f" with 3 reads two blanks and '1' to give 1.
  // "123456789" with 9 keeps only the low 32 bits, 0x23456789, and "FFFFFFFF" wraps to -1.
  const HexToIntCase cases[] = {
      {"  1f", 4, 0x1F},  {"  1f", 3, 0x1},   {"G1", 4, 0},        {"", 4, 0},
      {"7fZ", 8, 0x7F},   {"abcdef", 2, 0xAB}, {"123456789", 9, 0x23456789},
      {"FFFFFFFF", 8, -1}, {"    ", 2, 0},    {"1f", 0, 0},
  };
  for (const HexToIntCase& c : cases) {
    EXPECT_EQ(HexToInt(c.text, c.maxChars), c.value) << '"' << c.text << "\" " << c.maxChars;
  }
}

struct HexToBytesCase {
  const char* text;
  std::vector<unsigned char> bytes;
};

// The text is right-aligned into the buffer. "1A2" fills two bytes as 0x01 0xA2, longer text loses
// its leading digits ("12345" gives 0x23 0x45), and missing digits are zeros.
TEST(HexToBytes, RightAligned) {
  const HexToBytesCase cases[] = {
      {"1A2", {0x01, 0xA2}},
      {"12345", {0x23, 0x45}},
      {"", {0x00, 0x00}},
      {"f", {0x00, 0x0F}},
      {"1 2g", {0x10, 0x20}},  // blanks and other characters count as 0
  };
  for (const HexToBytesCase& c : cases) {
    // The 0xEE prefill shows whether every byte is written, including the high zeros for short
    // text.
    std::vector<unsigned char> out(c.bytes.size(), 0xEE);
    HexToBytes(out.data(), static_cast<int>(out.size()), c.text);
    EXPECT_EQ(out, c.bytes) << c.text;
  }
}

TEST(BytesToHex, CaseAndNoTerminator) {
  const unsigned char bytes[] = {0x0A, 0xFF};
  // The '#' in the fifth place shows that BytesToHex writes exactly two characters per byte and no
  // terminator; the array's own terminator ends the string for EXPECT_STREQ.
  char out[6] = "#####";
  BytesToHex(out, bytes, 2);
  EXPECT_STREQ(out, "0AFF#");
  BytesToHex(out, bytes, 2, HexCase::Lower);
  EXPECT_STREQ(out, "0aff#");
}

struct OemCase {
  const char* letter;  // 1250 at run time
  unsigned char oem;
};

// Each letter is a one-byte string only when the source is compiled in 1250, which the assertion
// on the second byte checks before any table lookup.
TEST(OemChars, SlovakLetters) {
  const OemCase cases[] = {
      {"č", 0x9F}, {"Č", 0xAC}, {"ď", 0xD4}, {"Ď", 0xD2}, {"ľ", 0x96}, {"Ľ", 0x95},
      {"ň", 0xE5}, {"Ň", 0xD5}, {"š", 0xE7}, {"Š", 0xE6}, {"ť", 0x9C}, {"Ť", 0x9B},
      {"ž", 0xA7}, {"Ž", 0xA6}, {"á", 0xA0}, {"é", 0x82}, {"í", 0xA1}, {"ó", 0xA2},
      {"ú", 0xA3}, {"ý", 0xEC}, {"ä", 0x84}, {"ô", 0x93}, {"ŕ", 0xEA}, {"ĺ", 0x92},
  };
  for (const OemCase& c : cases) {
    const unsigned char ansi = static_cast<unsigned char>(c.letter[0]);
    ASSERT_EQ(c.letter[1], '\0') << "source not compiled as 1250";
    EXPECT_EQ(ToOemChar(ansi), c.oem) << int(ansi);
    EXPECT_EQ(FromOemChar(c.oem), ansi) << int(c.oem);
  }
}

TEST(OemChars, AsciiSameAndMissingBecomesQuestionMark) {
  for (int c = 0; c < 0x80; ++c) {
    EXPECT_EQ(ToOemChar(static_cast<unsigned char>(c)), c);
    EXPECT_EQ(FromOemChar(static_cast<unsigned char>(c)), c);
  }
  EXPECT_EQ(ToOemChar(0x80), '?');    // euro sign
  EXPECT_EQ(ToOemChar(0x81), '?');    // unused in 1250
  EXPECT_EQ(FromOemChar(0xC9), '?');  // box drawing
  EXPECT_EQ(ToOemChar(0xA0), 0xFF);   // no-break space
}

// Every letter that both pages hold survives the round trip.
TEST(OemChars, RoundTrip) {
  // Only bytes that ToOemChar maps to something other than '?' are checked, since every unmapped
  // byte collapses to the same '?' and cannot come back.
  for (int c = 0x80; c < 0x100; ++c) {
    const unsigned char oem = ToOemChar(static_cast<unsigned char>(c));
    if (oem != '?') {
      EXPECT_EQ(FromOemChar(oem), c) << c;
    }
  }
}

// Converts one byte with the iconv program and returns its output. A failed run gives an empty
// result, and the test treats that, or any output longer than one byte, as no mapping ('?').
std::vector<unsigned char> Iconv(const char* from, const char* to, unsigned char byte) {
  testsupport::RunOptions options;
  options.argv = {"iconv", "-f", from, "-t", to};
  options.input = std::string(1, static_cast<char>(byte));
  const testsupport::RunResult run = testsupport::RunProgram(options);
  if (run.exitCode != 0) return {};
  return std::vector<unsigned char>(run.out.begin(), run.out.end());
}

// Checked against the system's converter only where one is installed.
TEST(OemChars, TablesAgreeWithIconv) {
  if (testsupport::FindInPath("iconv").empty()) GTEST_SKIP() << "no iconv";
  for (int c = 0x80; c < 0x100; ++c) {
    const auto oem = Iconv("CP1250", "CP852", static_cast<unsigned char>(c));
    EXPECT_EQ(ToOemChar(static_cast<unsigned char>(c)), oem.size() == 1 ? oem[0] : '?') << c;
    const auto ansi = Iconv("CP852", "CP1250", static_cast<unsigned char>(c));
    EXPECT_EQ(FromOemChar(static_cast<unsigned char>(c)), ansi.size() == 1 ? ansi[0] : '?') << c;
  }
}

TEST(Codepage, Utf8ForDisplay) {
  // 1250 letters in the literal become two-byte UTF-8 sequences, while ASCII and an embedded zero
  // byte pass unchanged; the length-3 strings keep that zero.
  EXPECT_EQ(Cp1250ToUtf8("U&končiť"), "U&kon\xC4\x8Di\xC5\xA5");
  EXPECT_EQ(Cp1250ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(Cp1250ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Codepage, Utf8NameInAMessage) {
  struct Case {
    std::string utf8;
    std::string cp1250;
  };
  const Case cases[] = {
      {"JOB_P.DBF", "JOB_P.DBF"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      // "žlté/nový", "Ľ", the euro sign.
      {"\xC5\xBElt\xC3\xA9/nov\xC3\xBD", "\x9Elt\xE9/nov\xFD"},
      {"\xC4\xBD", "\xBC"},
      {"\xE2\x82\xAC", "\x80"},
      // Characters 1250 lacks: "ñ", a CJK letter, one beyond 16 bits, U+FFFD.
      {"\xC3\xB1", "?"},
      {"\xE4\xB8\xAD", "?"},
      {"\xF0\x9F\x98\x80", "?"},
      {"\xEF\xBF\xBD", "?"},
      // No UTF-8: a 1250 "č", a lone continuation byte, a cut sequence, an
      // overlong form and a surrogate are kept byte for byte.
      {"\xE8" "a", "\xE8" "a"},
      {"\x80", "\x80"},
      {"x\xC5", "x\xC5"},
      {"\xC0\xAF", "\xC0\xAF"},
      {"\xED\xA0\x80", "\xED\xA0\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1250(c.utf8), c.cp1250) << c.cp1250;
}

TEST(ExeDirectory, DirectoryWithTrailingSlash) {
  // The directory must be absolute, end in '/' and start ExecutablePath; rfind at position 0 tests
  // for a prefix.
  const std::string directory = GetExeDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_EQ(directory.front(), '/');
  EXPECT_EQ(directory.back(), '/');
  EXPECT_EQ(ExecutablePath().rfind(directory, 0), 0u);

  // DirectoryOf keeps the trailing slash. A bare name with no slash gives "./" and a name in the
  // root gives "/".
  EXPECT_EQ(DirectoryOf("/dovremik"), "/");
  EXPECT_EQ(DirectoryOf("/opt/cash/dovremik"), "/opt/cash/");
  EXPECT_EQ(DirectoryOf("dovremik"), "./");
}

// FindFileAnyCase returns the exact spelling when it exists, otherwise a match in another case,
// and an empty string when nothing matches. "dovremik.in" is not accepted as a prefix of the
// existing name.
TEST(Paths, ExactNameFirstThenAnyCase) {
  testsupport::TempDir dir;
  dir.Write("Dovremik.INI", "upper");
  EXPECT_EQ(FindFileAnyCase(dir.File("dovremik.ini")), dir.File("Dovremik.INI"));
  EXPECT_EQ(FindFileAnyCase(dir.File("dovremik.in")), "");
  dir.Write("dovremik.ini", "exact");
  EXPECT_EQ(FindFileAnyCase(dir.File("dovremik.ini")), dir.File("dovremik.ini"));

  // Only the last component is matched loosely.
  const std::string upperDir = dir.Path() + "/";
  // The directory part is upper-cased to show that case looseness does not reach it. When the path
  // has no letters to change, the check is skipped.
  std::string shouted = upperDir;
  for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (shouted != upperDir) {
    EXPECT_EQ(FindFileAnyCase(shouted + "dovremik.ini"), "");
  }

  // OpenForReading also finds "DOVREMIK.ini" by case-loose lookup. With "Dovremik.INI" and
  // "dovremik.ini" both present, 'D' (0x44) sorts before 'd' (0x64), so "upper" is read. ReadBytes
  // returns 5 although 7 were asked.
  FileHandle file(OpenForReading(dir.File("DOVREMIK.ini")));
  ASSERT_TRUE(file.valid());
  char buffer[8] = {};
  EXPECT_EQ(ReadBytes(file.get(), buffer, 7), 5);
  // Two spellings besides the exact one: the first in byte order.
  EXPECT_STREQ(buffer, "upper");
  EXPECT_EQ(OpenForReading(dir.File("missing.ini")), -1);
}

// A user's file opens only when it is a regular file, and then waits on its
// calls as usual.  The FIFO has both ends held here, so an open that let it
// through would succeed at once rather than wait.
TEST(Paths, OnlyARegularFileOpens) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::MakeFifo(dir.File("pipe")));
  const int ends = ::open(dir.File("pipe").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(ends, 0);
  dir.Write("plain", "text");
  // The FIFO, the directory itself and the /dev/null device are each refused for both reading and
  // creating.
  for (const std::string& path : {dir.File("pipe"), dir.Path(), std::string("/dev/null")}) {
    EXPECT_EQ(OpenForReading(path), -1) << path;
    EXPECT_EQ(CreateForWriting(path), -1) << path;
  }
  ::close(ends);
  for (const int handle : {OpenForReading(dir.File("plain")), CreateForWriting(dir.File("made"))}) {
    ASSERT_GE(handle, 0);
    EXPECT_EQ(::fcntl(handle, F_GETFL) & O_NONBLOCK, 0);
    CloseFile(handle);
  }
}

TEST(Locale, UserDecimalSeparator) {
  // LC_ALL is saved and restored afterwards because setenv changes the environment of the whole
  // test process.
  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved ? saved : "";
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(UserDecimalSeparator(), '.');
  ::setenv("LC_ALL", "no_such_locale.XYZ", 1);
  // An unknown locale must fall back to '.' rather than fail.
  EXPECT_EQ(UserDecimalSeparator(), '.');
  if (saved) {
    ::setenv("LC_ALL", keep.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

}  // namespace
