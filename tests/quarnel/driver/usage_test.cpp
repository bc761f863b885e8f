/*
 * Checks the text that ShowUsage writes to the memo and how the one argument it is given picks
 * between the usage lines and the settings listing. Each call must return -1 and set JobStatus to
 * -1. The memo starts with a banner line, which is compared only by its prefix, followed by one
 * memo line per text line. ResetOutput clears the memo before each call so MemoLines holds only
 * that call's output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/job_host.h"
#include "frame/output.h"
#include "quarnel/driver/usage.h"

namespace {

// The usage lines as the memo shows them, each after its "\n".
const std::vector<std::string> UsageLines = {
    ".Parametre riadku:  ##[##]  X[m]  [/PAR=hodnota]  [od]  [do]  [dbf]",
    ".\t# -\tčíslo pokladnice master [slave]",
    ".\t? -\tvýpis parametrov inicializačného súboru",
    ".\tX -\tčíslo úlohy (Job)",
    ".\tm -\t'0' čítanie údajov",
    ".\t \t'1' zápis údajov do pokladnice (A..Y)",
    ".\t\t'2' nulovanie údajov (uzávierka a..l)",
    ".\tod -\tpočiatočné číslo záznamu alebo PLU)",
    ".\tdo -\thorná hranica údajov",
    ".\tdbf -\tadresár uloženia dát s názvom DBF súboru",
    ".\tPAR -\tredefinícia parametra .INI súboru.",
};

// Only this prefix is compared, since the banner line goes on after it.
const std::string Banner = "Quarnel V3.12wX #";

TEST(Usage, TextIsEveryLineByteForByte) {
  std::string text;
  for (const std::string& line : UsageLines) text += "\n" + line;
  // The 447-byte length pins the whole text, including the "\n" before each line, so an added or
  // lost byte fails even if the line list changes with it.
  EXPECT_EQ(text.size(), 447u);
  EXPECT_EQ(std::string(UsageText), text);

  ResetOutput();
  // argc 1 with no argument stands for a bare program name.
  EXPECT_EQ(ShowUsage(1, nullptr), -1);
  EXPECT_EQ(JobStatus, -1);
  const std::vector<std::string>& memo = MemoLines();
  ASSERT_EQ(memo.size(), 1 + UsageLines.size());
  EXPECT_EQ(memo[0].substr(0, Banner.size()), Banner);
  for (size_t i = 0; i < UsageLines.size(); ++i) EXPECT_EQ(memo[i + 1], UsageLines[i]);
}

TEST(Usage, ListingShowsEveryKeyWithItsBuiltInDefault) {
  const std::vector<std::string> rows = {
      ".QUARNEL.INI:\t-Parameter-- -Hodnota---",
      ".\t\t CODEPAGE  \t= 895",
      ".\t\t DISPMODE  \t= 1",
      ".\t\t SKIPZERO  \t= 1",
      ".\t\t ALLFIELD  \t= 1",
      ".\t\t PLUSALE   \t= 0",
      ".\t\t SKIPJOBS  \t= ",
      ".\t\t TEXTFILE  \t= 0",
      ".\t\t TEXTHEAD  \t= 1",
      ".\t\t TEXTTRIM  \t= 1",
      ".\t\t TEXTFLDS  \t= TAB",
      ".\t\t TEXTDECS  \t= ",  // then the decimal character of the locale
      ".\t\t ERREXIT   \t= 1",
      ".\t\t ERRFILE   \t= QUARNEL.ERR",
  };
  // "?", "/?" and "?x" all list the settings, while "x?", "/X" and "01" below get the usage. The
  // listing shows built-in defaults, not values read from a file.
  for (const char* ask : {"?", "/?", "?x"}) {
    ResetOutput();
    // Cleared first, so the -1 proves that each call sets it.
    JobStatus = 0;
    EXPECT_EQ(ShowUsage(2, ask), -1);
    EXPECT_EQ(JobStatus, -1);
    const std::vector<std::string>& memo = MemoLines();
    ASSERT_EQ(memo.size(), 1 + rows.size()) << ask;
    EXPECT_EQ(memo[0].substr(0, Banner.size()), Banner);
    for (size_t i = 0; i < rows.size(); ++i) {
      // The locale's decimal character follows TEXTDECS, so only the prefix and a length of
      // exactly one more byte are checked.
      if (rows[i].find("TEXTDECS") != std::string::npos) {
        EXPECT_EQ(memo[i + 1].substr(0, rows[i].size()), rows[i]);
        EXPECT_EQ(memo[i + 1].size(), rows[i].size() + 1);
      } else {
        EXPECT_EQ(memo[i + 1], rows[i]) << ask;
      }
    }
  }
}

TEST(Usage, OtherSingleArgumentsGetTheUsageText) {
  for (const char* first : {"01", "x?", "/X"}) {
    ResetOutput();
    EXPECT_EQ(ShowUsage(2, first), -1);
    const std::vector<std::string>& memo = MemoLines();
    ASSERT_EQ(memo.size(), 1 + UsageLines.size()) << first;
    // Only the first usage line is compared; the count above already covers the rest.
    EXPECT_EQ(memo[1], UsageLines[0]) << first;
  }
}

}  // namespace
