/*
 * Tests the output memo that WriteOutput fills like a small terminal. Text goes onto the last line
 * at a cursor column, '\r' and '\b' move the cursor back without erasing, and '\n' marks a line
 * complete so the next text starts a new one. Other tests cover the 255-column and 99-line limits
 * and the listener called after writes. They also cover the progress bar and window caption that
 * ShowPercent sets. The terminal tests call ResetOutput first because this state is shared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/output.h"

namespace {

struct TerminalCase {
  const char* name;
  std::vector<const char*> writes;
  std::vector<std::string> memo;
  int column;
  bool lastComplete;
};

// Each case lists the writes, the memo's lines afterwards, the cursor column and whether the last
// line is complete. For example, "\nReading" leaves the cursor at 7, and "\b" moves it to 6. "OK."
// then overwrites 'g' and runs on, giving "ReadinOK." with the cursor at 9.
const TerminalCase kTerminalCases[] = {
    {"text into empty memo", {"ABC"}, {"ABC"}, 3, false},
    {"carriage return overwrites", {"ABC", "\rX"}, {"XBC"}, 1, false},
    {"backspace stops at column 0", {"\b\bA"}, {"A"}, 1, false},
    {"backspace moves left without erasing", {"ABC\b\bx"}, {"AxC"}, 2, false},
    {"two messages starting with a line feed", {"\nfirst", "\nsecond"}, {"", "first", "second"}, 6,
     false},
    {"first line kept by the second message", {"A", "\nB"}, {"A", "B"}, 1, false},
    {"two line feeds leave a blank line", {"A", "\n\nword"}, {"A", "", "word"}, 4, false},
    {"text after a trailing line feed starts its own line", {"ABC\n", "xy"}, {"ABC", "xy"}, 2,
     false},
    {"trailing line feed leaves the line complete", {"ABC\n"}, {"ABC"}, 0, true},
    {"empty text rewrites the last line", {"ABC", ""}, {"ABC"}, 3, false},
    {"empty text while a line is pending", {"ABC\n", ""}, {"ABC"}, 0, true},
    {"empty text into an empty memo", {""}, {}, 0, false},
    {"result appended to its message", {"\nReading", "\bOK."}, {"", "ReadinOK."}, 9, false},
    {"spinner mark overwritten in place", {"\nP", "x\b", "y\b", "z\b"}, {"", "Pz"}, 1, false},
    {"cursor kept within the copied line", {"ABCDE", "\r\rab", "\nQ"}, {"abCDE", "Q"}, 1, false},
    {"tab and control characters are stored", {"a\tb\x01"}, {"a\tb\x01"}, 4, false},
    {"1250 letters are stored as bytes", {"Ukončiť"}, {"Ukončiť"}, 7, false},
};

class TerminalTest : public testing::TestWithParam<TerminalCase> {
 protected:
  // Output state persists between tests, so each case starts from an empty memo.
  void SetUp() override { ResetOutput(); }
};

TEST_P(TerminalTest, MemoAndCursor) {
  const TerminalCase& c = GetParam();
  for (const char* text : c.writes) WriteOutput(text);
  EXPECT_EQ(MemoLines(), c.memo);
  EXPECT_EQ(OutputCursorColumn(), c.column);
  EXPECT_EQ(MemoLastLineComplete(), c.lastComplete);
}

// Builds each case's test name by replacing every non-alphanumeric character of its description
// with '_', since gtest names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TerminalTest, testing::ValuesIn(kTerminalCases),
                         [](const testing::TestParamInfo<TerminalCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

// A 300-character write keeps only 255 characters on the line, and the cursor stops at column 255
// instead of running past the end.
TEST(Terminal, LineCutAt255Columns) {
  ResetOutput();
  const std::string longText(300, 'x');
  WriteOutput(longText.c_str());
  ASSERT_EQ(MemoLines().size(), 1u);
  EXPECT_EQ(MemoLines()[0], std::string(255, 'x'));
  EXPECT_EQ(OutputCursorColumn(), 255);
  // At the edge a carriage return still reaches the line's start.
  WriteOutput("\rY");
  EXPECT_EQ(MemoLines()[0], "Y" + std::string(254, 'x'));
}

TEST(Terminal, KeepsTheLast99Lines) {
  ResetOutput();
  for (int i = 1; i <= 150; ++i) WriteOutput(("\nline " + std::to_string(i)).c_str());
  const auto& memo = MemoLines();
  ASSERT_EQ(memo.size(), 99u);
  EXPECT_EQ(memo.front(), "line 52");
  EXPECT_EQ(memo.back(), "line 150");
  // 151 lines were added (the first one empty), 52 of them dropped.
  EXPECT_EQ(MemoDroppedLines(), 52u);
}

std::vector<std::string> seenLastLines;
void RecordLastLine() {
  seenLastLines.push_back(MemoLines().empty() ? std::string("<none>") : MemoLines().back());
}

// The listener is called once for each line written in one call ("a", "b", then "c"), and again
// for the empty write that rewrites "c".
TEST(Terminal, ListenerSeesEveryLineOfOneCall) {
  ResetOutput();
  seenLastLines.clear();
  SetOutputListener(RecordLastLine);
  WriteOutput("a\nb\nc");
  WriteOutput("");  // nothing pending, the line is rewritten
  SetOutputListener(nullptr);
  EXPECT_EQ(seenLastLines, (std::vector<std::string>{"a", "b", "c", "c"}));
}

// Once a line is complete, an empty write changes nothing and calls no listener.
TEST(Terminal, NoListenerCallWhenNothingChanges) {
  ResetOutput();
  WriteOutput("a\n");
  seenLastLines.clear();
  SetOutputListener(RecordLastLine);
  WriteOutput("");
  SetOutputListener(nullptr);
  EXPECT_TRUE(seenLastLines.empty());
}

struct PercentCase {
  int percent;
  int bar;
  const char* caption;
};

TEST(Progress, BarAndCaption) {
  SetPercentCaptionPrefix("dovremik ");
  // The bar position is clamped to 0..100, while the caption shows the percent as given, 150
  // included. A negative percent leaves only the prefix in the caption.
  const PercentCase cases[] = {
      {45, 45, "dovremik 45%"}, {0, 0, "dovremik 0%"}, {100, 100, "dovremik 100%"},
      {-1, 0, "dovremik "},     {150, 100, "dovremik 150%"},
  };
  for (const PercentCase& c : cases) {
    ShowPercent(c.percent);
    EXPECT_EQ(BarPosition(), c.bar) << c.percent;
    EXPECT_EQ(WindowCaption(), c.caption) << c.percent;
  }
}

TEST(Progress, CaptionPrefixIsTheProgramsOwn) {
  // The caption prefix stays until it is set again. SetBarPosition clamps directly: -5 becomes 0
  // and 101 becomes 100.
  SetPercentCaptionPrefix("other ");
  ShowPercent(7);
  EXPECT_EQ(WindowCaption(), "other 7%");
  SetPercentCaptionPrefix("dovremik ");
  SetBarPosition(-5);
  EXPECT_EQ(BarPosition(), 0);
  SetBarPosition(101);
  EXPECT_EQ(BarPosition(), 100);
}

}  // namespace
