// The positional arguments of a job.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dovremik/job_params.h"
#include "dovremik/jobs/job_arguments.h"
#include "dovremik/tables/job_table_open.h"

namespace {

// One parse case: the arguments after the program name, and what must be in JobParams and
// TableArgument afterwards.
struct ArgumentCase {
  std::vector<std::string> args;
  const char* registerNumber;
  char letter;
  char mode;
  int from;
  int to;
  const char* table;  // null: none
};

TEST(JobArguments, FillPositionsAndTheTable) {
  // The register number is right-aligned into two characters, so "1" becomes "01" and "123" keeps
  // its last two, "23". A record bound reads its leading digits, so "7x" gives 7 and "abc" gives
  // 0, and it may be negative.
  const ArgumentCase cases[] = {
      {{"1", "P"}, "01", 'P', '0', 0, 0, nullptr},
      {{"123", "P0"}, "23", 'P', '0', 0, 0, nullptr},
      {{"01", "c2", "3", "9"}, "01", 'c', '2', 3, 9, nullptr},
      {{"01", "P0", "abc", "7x"}, "01", 'P', '0', 0, 7, nullptr},
      {{"01", "P0", "-5", "3"}, "01", 'P', '0', -5, 3, nullptr},
      // A setting takes its position.
      {{"01", "P0", "/TEXTFILE=1", "5"}, "01", 'P', '0', 0, 5, nullptr},
      {{"01", "P0", "/SKIPZERO=0", "1", "10"}, "01", 'P', '0', 0, 1, "10"},
      // ... but is never the table.
      {{"01", "P1", "1", "100", "/SKIPZERO=0"}, "01", 'P', '1', 1, 100, nullptr},
      {{"01", "P1", "1", "100", "/SKIPZERO=0", "X"}, "01", 'P', '1', 1, 100, "X"},
      // A path with a second slash before its '=' is a path.
      {{"01", "P0", "1", "100", "/home/a/JOB_P"}, "01", 'P', '0', 1, 100, "/home/a/JOB_P"},
      {{"01", "P0", "1", "100", "/tmp/x=y/T"}, "01", 'P', '0', 1, 100, "/tmp/x=y/T"},
      {{"01", "P0", "1", "100", "A", "B"}, "01", 'P', '0', 1, 100, "A"},
  };
  for (const ArgumentCase& c : cases) {
    // ParseJobArguments writes into globals, so each case resets them first; a position a case
    // leaves out, such as the mode of {"1", "P"}, is then checked against this reset value.
    JobParams = JobParamsRecord{{'0', '0'}, '0', '0', 0, 0, 0, 0, 0, 0};
    TableArgument = nullptr;
    std::vector<std::string> store = c.args;
    store.insert(store.begin(), "dovremik");
    std::vector<char*> argv;
    // argv points into store, so store must outlive the call; the trailing null entry mirrors
    // main's argv.
    for (std::string& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);

    EXPECT_EQ(ParseJobArguments(static_cast<int>(store.size()), argv.data()), 0);
    std::string label = c.args.back();
    EXPECT_EQ(std::string(JobParams.RegisterNumber, 2), c.registerNumber) << label;
    EXPECT_EQ(JobParams.JobLetter, c.letter) << label;
    EXPECT_EQ(JobParams.JobMode, c.mode) << label;
    // The braces build a plain int32_t value to compare, rather than handing the member itself to
    // EXPECT_EQ.
    EXPECT_EQ(int32_t{JobParams.FromRecord}, c.from) << label;
    EXPECT_EQ(int32_t{JobParams.ToRecord}, c.to) << label;
    if (c.table == nullptr)
      EXPECT_EQ(TableArgument, nullptr) << label;
    else
      EXPECT_STREQ(TableArgument, c.table) << label;
  }
  // Reset so that the next test starts without a table argument.
  TableArgument = nullptr;
}

TEST(JobArguments, TableNameFollowsTheLetter) {
  TableArgument = nullptr;
  // Without a table argument the name follows the letter: an upper-case letter gives JOB_ and the
  // letter, a lower-case one REP_ and the letter raised. A set argument wins for any letter.
  EXPECT_EQ(JobTableName('P'), "JOB_P");
  EXPECT_EQ(JobTableName('p'), "REP_P");
  EXPECT_EQ(JobTableName('c'), "REP_C");
  const char* given = "dir/mine";
  TableArgument = given;
  EXPECT_EQ(JobTableName('P'), "dir/mine");
  TableArgument = nullptr;
}

}  // namespace
