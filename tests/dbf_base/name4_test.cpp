/*
 * Tests the name helpers and a few string helpers. u4name_ext adds or replaces an extension, and
 * u4name_piece cuts the base name out of a path, with or without its directory and extension. Both
 * upper-case only the file part and treat only a dot after the last slash or backslash as an
 * extension. On a result that does not fit, both return e4result with a report and leave the
 * buffer untouched.
 */
#include "dbf/error4.h"
#include "dbf/mem4.h"
#include "dbf/name4.h"
#include "tests/support/reporter_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(BaseNames, Extension) {
  struct Case {
    const char* name;
    const char* extension;
    int replace;
    const char* result;
  } cases[] = {
      {"job_p", "DBF", 0, "JOB_P.DBF"},
      {"job_p.txt", "DBF", 0, "JOB_P.TXT"},
      {"job_p.txt", "DBT", 1, "JOB_P.DBT"},
      {"job_p.txt", ".dbf", 1, "JOB_P.DBF"},
      {"job_p", ".DBF", 0, "JOB_P.DBF"},
      {"data", "DBFX", 0, "DATA.DBF"},
      // Only the file part is upper-cased; a dot in a directory is no extension.
      {"c:\\my.dir\\job", "DBF", 0, "c:\\my.dir\\JOB.DBF"},
      {"/home/ana.b/job_p", "DBF", 0, "/home/ana.b/JOB_P.DBF"},
      {"/home/ana/Tab.tmp", "DBF", 0, "/home/ana/TAB.TMP"},
      {"/d\xE1ta/\x9Ejob", "DBF", 0, "/d\xE1ta/\x9EJOB.DBF"},  // non-ASCII bytes kept
      {"", "DBF", 0, ".DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[258];
    std::strcpy(buffer, c.name);
    // An existing extension is kept unless replace is 1, a leading dot in the given one is
    // dropped, and only three characters of it are used, so DBFX gives .DBF.
    EXPECT_EQ(u4name_ext(buffer, sizeof buffer, c.extension, c.replace), 0);
    EXPECT_STREQ(buffer, c.result);
  }
}

TEST(BaseNames, ExtensionThatDoesNotFitIsSevere) {
  testsupport::LogLibraryReports();
  char buffer[10] = "ABCD";
  // ABCD.DBF fits the 10-byte buffer.
  EXPECT_EQ(u4name_ext(buffer, 10, "DBF", 0), 0);
  EXPECT_STREQ(buffer, "ABCD.DBF");
  char refused[10] = "abcde";
  EXPECT_EQ(u4name_ext(refused, 10, "DBF", 0), e4result);
  EXPECT_STREQ(refused, "abcde");  // unchanged, not even upper-cased
  ASSERT_EQ(reported_errors().size(), 1u);
  EXPECT_EQ(reported_errors()[0], (reported_error{true, e4result, {"u4name_ext()"}}));
}

TEST(BaseNames, BaseNameWithPathAndExtension) {
  struct Case {
    const char* name;
    int with_path, with_extension;
    const char* part;
  } cases[] = {
      {"c:\\data\\job_p.dbf", 0, 0, "JOB_P"},
      {"c:\\data\\job_p.dbf", 1, 0, "c:\\data\\JOB_P"},
      {"c:\\data\\job_p.dbf", 0, 1, "JOB_P.DBF"},
      {"c:\\data\\job_p.dbf", 1, 1, "c:\\data\\JOB_P.DBF"},
      {"a.b\\c", 0, 1, "C"},
      {"/tmp/x.y/rep_d.tmp", 0, 0, "REP_D"},
      {"/tmp/x.y/rep_d.tmp", 1, 1, "/tmp/x.y/REP_D.TMP"},
      {"plain", 0, 0, "PLAIN"},
      {"", 1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as "#", so an empty result shows the buffer was written.
    char out[64] = "#";
    EXPECT_EQ(u4name_piece(out, sizeof out, c.name, c.with_path, c.with_extension), 0);
    EXPECT_STREQ(out, c.part);
  }
}

TEST(BaseNames, AliasOfElevenCharactersIsSevere) {
  testsupport::LogLibraryReports();
  char alias[11];
  // An 11-byte buffer takes the ten-letter alias with its terminator, while eleven letters are
  // refused with e4result and the buffer unchanged.
  EXPECT_EQ(u4name_piece(alias, 11, "/t/abcdefghij.dbf", 0, 0), 0);
  EXPECT_STREQ(alias, "ABCDEFGHIJ");
  char refused[11] = "keep";
  EXPECT_EQ(u4name_piece(refused, 11, "/t/abcdefghijk.dbf", 0, 0), e4result);
  EXPECT_STREQ(refused, "keep");
  ASSERT_EQ(reported_errors().size(), 1u);
  EXPECT_EQ(reported_errors()[0], (reported_error{true, e4result, {"u4name_piece()"}}));
}

TEST(BaseStrings, BoundedCopy) {
  char out[11];
  // At most size - 1 = 10 characters are copied and their count returned; size 1 leaves only the
  // terminator.
  EXPECT_EQ(u4copy_bounded(out, "ABCDEFGHIJKL", 11), 10);
  EXPECT_STREQ(out, "ABCDEFGHIJ");
  EXPECT_EQ(u4copy_bounded(out, "ABC", 11), 3);
  EXPECT_STREQ(out, "ABC");
  EXPECT_EQ(u4copy_bounded(out, "ABC", 1), 0);
  EXPECT_STREQ(out, "");
}

TEST(BaseStrings, GrowBufferKeepsContent) {
  char* buffer = nullptr;
  int size = 0;
  ASSERT_EQ(u4grow_buffer(nullptr, &buffer, &size, 4), 0);
  EXPECT_EQ(size, 4);
  std::memcpy(buffer, "abcd", 4);
  // Growing to 100 keeps the first bytes and zeroes the new tail, as buffer[99] shows.
  ASSERT_EQ(u4grow_buffer(nullptr, &buffer, &size, 100), 0);
  EXPECT_EQ(size, 100);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(buffer[99], 0);
  // Released with heap4free, so the grown buffer belongs to the heap4 allocator.
  heap4free(buffer);
}

TEST(BaseStrings, SmallHelpers) {
  unsigned char today[3];
  // Only ranges are checked: the first byte below 100, the second 1 to 12, the third 1 to 31.
  u4today_bytes(today);
  EXPECT_LT(today[0], 100);
  EXPECT_GE(today[1], 1);
  EXPECT_LE(today[1], 12);
  EXPECT_GE(today[2], 1);
  EXPECT_LE(today[2], 31);

  // Letters, digits, dot, colon, backslash, slash and underscore count as name characters; space,
  // hyphen, asterisk and bytes from 0x80 up do not.
  for (int ch : {'A', 'z', '0', '.', ':', '\\', '/', '_'}) EXPECT_EQ(u4is_name_char(ch), 1) << ch;
  for (int ch : {0x20, 0x2D, 0x2A, 0x80, 0xE1}) EXPECT_EQ(u4is_name_char(ch), 0) << ch;
  EXPECT_EQ(u4same(3, 3), 1);
  EXPECT_EQ(u4same(3, 4), 0);
  // Comparing only 2 characters of "abc" and "abd" finds them equal and gives 2; over 3 characters
  // the first is smaller and gives 1; "b" against "a" is larger and gives 3.
  EXPECT_EQ(u4compare_text("abc", "abd", 2), 2);
  EXPECT_EQ(u4compare_text("abc", "abd", 3), 1);
  EXPECT_EQ(u4compare_text("b", "a", 1), 3);
}

}  // namespace
