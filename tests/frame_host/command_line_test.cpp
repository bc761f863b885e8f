#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/startup.h"

namespace {

std::vector<std::string> Split(const std::string& text, int maxArgs = kMaxCommandArgs) {
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  std::vector<char*> args(static_cast<size_t>(maxArgs) + 1, nullptr);
  int n = SplitCommandLine(line.data(), args.data(), maxArgs);
  return std::vector<std::string>(args.begin(), args.begin() + n);
}

using Args = std::vector<std::string>;

struct SplitCase {
  const char* line;
  Args args;
};

TEST(SplitCommandLine, CutsLikeTheProgramsAlwaysHave) {
  const SplitCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"01 P0 1 100", {"01", "P0", "1", "100"}},
      {"01,P0", {"01", "P0"}},
      {"a,,b", {"a", "", "b"}},
      {"a ,b", {"a", "", "b"}},
      {"a, b", {"a", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a"}},
      {"\"C:\\my tables\\JOB_P\" x", {"C:\\my tables\\JOB_P", "x"}},
      {"\"a b  \" c", {"a b", "c"}},
      {"\"a\tb\"", {"a", "b\""}},
      {"\"\" x", {"", "x"}},
      {"\"a,b\"", {"a,b"}},
      {"ab\"cd ef", {"ab\"cd", "ef"}},
      {"\"  \"", {""}},
      {"\"open to the end", {"open to the end"}},
      {"\t01\r\nP0\v\f2", {"01", "P0", "2"}},
      {"/ERRFILE=/tmp/x.err 01", {"/ERRFILE=/tmp/x.err", "01"}},
      {"1 2 3 4 5 6 7 8 9 10 11", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"1,2,3,4,5,6,7,8,9,10", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.line), c.args) << "line: [" << c.line << "]";
}

TEST(SplitCommandLine, CutsInPlaceAndKeepsTheRestUntouchedAfterTheLast) {
  char line[] = "a b c";
  char* args[2];
  ASSERT_EQ(SplitCommandLine(line, args, 2), 2);
  EXPECT_EQ(args[0], line);
  EXPECT_EQ(args[1], line + 2);
  EXPECT_STREQ(line + 4, "c");
}

struct RebuildCase {
  std::vector<const char*> argv;
  const char* line;
  Args args;
};

TEST(BuildCommandArgs, RebuildsTheLineAndSplitsIt) {
  const RebuildCase cases[] = {
      {{"prog"}, "", {}},
      {{"prog", "01", "P0"}, "01 P0", {"01", "P0"}},
      {{"prog", "01,P0", "1"}, "01,P0 1", {"01", "P0", "1"}},
      {{"prog", "/home/a/my tables/JOB_P"}, "\"/home/a/my tables/JOB_P\"", {"/home/a/my tables/JOB_P"}},
      {{"prog", "", "x"}, "\"\" x", {"", "x"}},
      {{"prog", "a\tb"}, "\"a\tb\"", {"a", "b\""}},
      {{"prog", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
       "1 2 3 4 5 6 7 8 9 10",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RebuildCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.line);
    CommandArgs first = BuildCommandArgs("/opt/bin/prog", static_cast<int>(c.argv.size()), c.argv.data());
    CommandArgs built = std::move(first);  // the pointers go along with a move
    ASSERT_EQ(built.count(), static_cast<int>(c.args.size()) + 1) << c.line;
    EXPECT_STREQ(built.argv()[0], "/opt/bin/prog");
    for (size_t i = 0; i < c.args.size(); ++i) EXPECT_EQ(built.argv()[i + 1], c.args[i]) << c.line;
    EXPECT_EQ(built.argv()[built.count()], nullptr);
  }
}

}  // namespace
