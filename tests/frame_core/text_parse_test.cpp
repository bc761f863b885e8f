#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/text_parse.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace {

struct SplitCase {
  const char* text;
  char separator;
  int maxParts;
  std::vector<std::string> parts;
};

const SplitCase kSplitCases[] = {
    {"a,b,c", ',', 2, {"a", "b,c"}},
    {"a,b,c", ',', 5, {"a", "b", "c"}},
    {"a,b,", ',', 5, {"a", "b"}},                 // no empty last part
    {"a,,b", ',', 5, {"a", "", "b"}},             // empty part between two separators
    {"  a  ,\tb\t", ',', 5, {"a", "b"}},          // parts trimmed
    {"\"a,b\",c", ',', 5, {"a,b", "c"}},          // quotes protect, enclosing pair removed
    {"x\"\"y,z", ',', 5, {"x\"y", "z"}},          // doubled quote stands for one
    {"\"\",z", ',', 5, {"\"", "z"}},              // two quotes alone become one quote
    {"\"a\tb\"\tc", '\t', 5, {"\"a", "b\"", "c"}},  // a tab is not protected by quotes
    {"\"a\"\t\"b\"", '\t', 5, {"a", "b"}},        // but enclosing quotes still go
    {"a\n\n  \nb\n", '\n', 5, {"a", "b"}},        // empty lines dropped
    {"a;b;c", ';', 1, {"a;b;c"}},                 // one part takes the rest
    {"", ',', 3, {}},
    {"\"", ',', 3, {"\""}},                       // a lone quote is not a pair
};

TEST(SplitFields, Cases) {
  for (const SplitCase& c : kSplitCases) {
    std::string buffer = c.text;
    std::vector<char*> parts(static_cast<size_t>(c.maxParts), reinterpret_cast<char*>(1));
    const int count = SplitFields(buffer.data(), c.separator, parts.data(), c.maxParts);
    std::vector<std::string> got;
    for (int i = 0; i < count; ++i) got.emplace_back(parts[static_cast<size_t>(i)]);
    EXPECT_EQ(got, c.parts) << "text: " << c.text;
    for (int i = count; i < c.maxParts; ++i) EXPECT_EQ(parts[static_cast<size_t>(i)], nullptr);
  }
}

TEST(SplitFields, NullTextGivesNoParts) {
  char* parts[2] = {reinterpret_cast<char*>(1), reinterpret_cast<char*>(1)};
  EXPECT_EQ(SplitFields(nullptr, ',', parts, 2), 0);
  EXPECT_EQ(parts[0], nullptr);
  EXPECT_EQ(parts[1], nullptr);
}

struct TrimCase {
  const char* text;
  int mode;
  const char* result;
};

TEST(TrimText, Modes) {
  const TrimCase cases[] = {
      {" \t a b \r\n", 0, "a b"},
      {" \t a b \r\n", -1, "a b \r\n"},
      {" \t a b \r\n", 1, " \t a b"},
      {"\x01x\x1F", 0, "x"},
      {"   ", 0, ""},
      {"\xA0x\xA0", 0, "\xA0x\xA0"},  // codes above 127 stay
      {"", 1, ""},
  };
  for (const TrimCase& c : cases) {
    std::string buffer = c.text;
    const int length = TrimText(buffer.data(), c.mode);
    EXPECT_STREQ(buffer.c_str(), c.result) << c.mode;
    EXPECT_EQ(length, static_cast<int>(std::string(c.result).size()));
  }
  EXPECT_EQ(TrimText(nullptr, 0), 0);
}

TEST(SkipBlanks, BlanksAndTabsOnly) {
  char text[] = " \t \nx";
  EXPECT_EQ(SkipBlanks(text), text + 3);
  const char* other = "x ";
  EXPECT_EQ(SkipBlanks(other), other);
}

std::vector<std::string> ReadAllLines(const std::string& content, int size, bool endAtCtrlZ) {
  testsupport::TempDir dir;
  const std::string path = dir.Write("lines.txt", content);
  FileHandle file(OpenForReading(path));
  EXPECT_TRUE(file.valid());
  std::vector<std::string> lines;
  std::vector<char> buffer(static_cast<size_t>(size));
  int n;
  while ((n = ReadTextLine(file.get(), buffer.data(), size, endAtCtrlZ)) > 0) {
    EXPECT_EQ(n, static_cast<int>(std::string(buffer.data()).size()));
    lines.emplace_back(buffer.data());
  }
  // The end stays the end.
  EXPECT_EQ(ReadTextLine(file.get(), buffer.data(), size, endAtCtrlZ), 0);
  EXPECT_EQ(buffer[0], '\0');
  return lines;
}

struct LineCase {
  const char* name;
  std::string content;
  int size;
  bool endAtCtrlZ;
  std::vector<std::string> lines;
};

TEST(ReadTextLine, Cases) {
  const LineCase cases[] = {
      {"line ends", "ab\r\ncd\nef", 128, false, {"ab", "cd", "ef"}},
      {"empty lines skipped", "\n\r\n\rab\n\n\ncd\n", 128, false, {"ab", "cd"}},
      {"carriage return inside a line dropped", "a\rb\n", 128, false, {"ab"}},
      {"long line cut, next line follows", "0123456789\nxy\n", 5, false, {"0123", "xy"}},
      {"size one stores nothing", "abc\n", 1, false, {}},
      {"0x1A is data without text mode", std::string("a\x1A" "b\nc"), 128, false,
       {"a\x1A" "b", "c"}},
      {"0x1A ends the file in text mode", std::string("ab\ncd\x1A" "ef\ngh\n"), 128, true,
       {"ab", "cd"}},
      {"0x1A at a line start", std::string("ab\n\x1A" "cd\n"), 128, true, {"ab"}},
      {"empty file", "", 128, false, {}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(ReadAllLines(c.content, c.size, c.endAtCtrlZ), c.lines) << c.name;
  }
}

}  // namespace
