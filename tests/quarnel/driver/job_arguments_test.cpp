/*
 * Checks how the command-line arguments fill the fixed-layout job request: register number into
 * characters 1 to 4, job letter and mode into 5 and 6, the two record bounds into 13-digit
 * zero-padded fields from 7, and the table argument. Every test goes through Parse, which rebuilds
 * the request from fresh globals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarnel/driver/job_arguments.h"
#include "quarnel/driver/usage.h"
#include "quarnel/job_request.h"
#include "quarnel/records/job_table_open.h"

namespace {

// Parses `args` (after the program) into a fresh request.  The arguments
// live until the next parse, as TableArgument points into them.
std::string Parse(std::vector<std::string> args) {
  // Static so the strings outlive the call: TableArgument points into them until the next Parse
  // replaces them.
  static std::vector<std::string> held;
  held = std::move(args);
  ResetJobRequest();
  // Cleared here so a test sees only the bounds and table argument this parse sets.
  FromRecord = ToRecord = 0;
  TableArgument = nullptr;
  std::vector<char*> argv{const_cast<char*>("quarnel")};
  for (std::string& a : held) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The count leaves out the trailing nullptr but keeps the program name.
  EXPECT_EQ(ParseJobArguments(static_cast<int>(argv.size()) - 1, argv.data()), 0);
  return JobRequest;
}

struct RegisterCase {
  const char* argument;
  const char* field;  // master and slave
};

TEST(JobArguments, RegisterNumberGivesMasterAndSlave) {
  // One or two digits are repeated for both halves ("5" gives "0505"); three digits gain a
  // trailing zero; six digits keep the first four.
  const RegisterCase cases[] = {{"5", "0505"}, {"12", "1212"}, {"0102", "0102"}, {"123", "1230"},
                                {"123456", "1234"}};
  for (const RegisterCase& c : cases) {
    EXPECT_EQ(Parse({c.argument, "P0"}).substr(1, 4), c.field) << c.argument;
  }
}

TEST(JobArguments, JobLetterKeepsItsCaseAndReadsWithoutMode) {
  // A letter without a mode gets '0'; characters after the mode are dropped ("U1x" gives "U1").
  EXPECT_EQ(Parse({"01", "P"}).substr(5, 2), "P0");
  EXPECT_EQ(Parse({"01", "a2"}).substr(5, 2), "a2");
  EXPECT_EQ(Parse({"01", "U1x"}).substr(5, 2), "U1");
}

TEST(JobArguments, RangeIsRightAlignedOverZeros) {
  const std::string request = Parse({"01", "U1", "7", "120"});
  EXPECT_EQ(request, std::string("S0101U1") + "0000000000007" + "0000000000120" + "0" + "583017");
  EXPECT_EQ(FromRecord, 7);
  EXPECT_EQ(ToRecord, 120);
}

TEST(JobArguments, LongRangeKeepsItsLastThirteenCharacters) {
  // A 17-digit bound keeps its last 13 digits.
  const std::string request = Parse({"01", "U1", "98765432109876543"});
  EXPECT_EQ(request.substr(7, 13), "5432109876543");
}

TEST(JobArguments, EmptyRangeIsZero) {
  const std::string request = Parse({"01", "U1", "", ""});
  EXPECT_EQ(request.substr(7, 26), std::string(26, '0'));
  EXPECT_EQ(FromRecord, 0);
  EXPECT_EQ(ToRecord, 0);
}

TEST(JobArguments, SettingsTakeNoPosition) {
  const std::string request =
      Parse({"/DISPMODE=0", "01", "U1", "/ERRFILE=/tmp/x.err", "3", "9", "/TEXTFILE=1", "/home/a/ITEMS"});
  EXPECT_EQ(request, std::string("S0101U1") + "0000000000003" + "0000000000009" + "0" + "583017");
  ASSERT_NE(TableArgument, nullptr);
  EXPECT_STREQ(TableArgument, "/home/a/ITEMS");
}

TEST(JobArguments, TableArgumentOnlyAfterFourOthers) {
  Parse({"01", "U1", "3"});
  EXPECT_EQ(TableArgument, nullptr);
  // The fifth positional argument is the table; later ones are ignored.
  Parse({"01", "U1", "3", "4", "T.DBF", "further"});
  ASSERT_NE(TableArgument, nullptr);
  EXPECT_STREQ(TableArgument, "T.DBF");
}

TEST(Usage, TextHasItsLength) {
  EXPECT_EQ(std::string(UsageText).size(), 447u);
  EXPECT_EQ(std::string(UsageText).substr(0, 20), "\n.Parametre riadku: ");
  EXPECT_NE(std::string(UsageText).find("\n.\tPAR -\tredefinícia parametra .INI súboru."), std::string::npos);
}

}  // namespace
