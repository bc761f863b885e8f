/*
 * Checks the date routines on eight-character CCYYMMDD texts and day numbers, in both directions,
 * and how they handle blank and invalid dates. Day numbers put 1 January 1970 at 2440588 and 1
 * January of year 1 at 1721426. A blank date maps to 0 and an invalid one to -1. Formatting and
 * parsing go through pictures made of D, M, C and Y. The last test fills dates and times from a
 * std::tm and from the clock.
 */
#include "dbf/conv4.h"
#include "dbf/date4.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The text is written as exactly eight characters with no NUL, so it is taken by length.
std::string to_text(int32_t day_number) {
  char out[8];
  day4to_ccyymmdd(out, day_number);
  return std::string(out, 8);
}

TEST(BaseDates, DayNumbersBothWays) {
  struct Case {
    const char* date;
    int32_t day_number;
  } cases[] = {
      {"20111212", 2455908}, {"20000229", 2451604}, {"20001231", 2451910}, {"20010101", 2451911},
      {"00010101", 1721426}, {"19700101", 2440588}, {"99991231", 5373484}, {"19000228", 2415079},
      {"19000301", 2415080},
  };
  // 1900 is not a leap year, so 28 February and 1 March 1900 are consecutive days, 2415079 and
  // 2415080.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(day4from_ccyymmdd(c.date), c.day_number);
    EXPECT_EQ(to_text(c.day_number), c.date);
  }
  EXPECT_EQ(day4from_ccyymmdd("00000101"), 1721425 - 364);  // year 0 is accepted
}

TEST(BaseDates, BlankAndInvalid) {
  struct Case {
    const char* date;
    int32_t day_number;
    int weekday;
    double as_double;
  } cases[] = {
      {"        ", 0, 2, 1e100}, {"19000229", -1, 0, -1}, {"20110231", -1, 0, -1},
      {"20111300", -1, 0, -1},   {"20110100", -1, 0, -1}, {"-0010101", -1, 0, -1},
      {"20111212", 2455908, 2, 2455908},
  };
  // A blank date gives day 0, weekday 2 and the double 1e100. Each invalid date gives -1 for all
  // three.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(day4from_ccyymmdd(c.date), c.day_number);
    EXPECT_EQ(day4weekday(c.date), c.weekday);
    EXPECT_EQ(day4to_double(c.date), c.as_double);
  }
  EXPECT_EQ(to_text(0), "        ");
  EXPECT_EQ(to_text(-5), "        ");
  EXPECT_EQ(to_text(INT32_MAX).substr(0, 4), "****");  // a year past 9999
  double value = 0;
  EXPECT_EQ(day4to_double_status("        ", &value), -1);
  EXPECT_EQ(value, 1e100);
  EXPECT_EQ(day4to_double_status("20111212", &value), 0);
  // 1e100 is far outside 32 bits, so the conversion saturates at INT32_MAX.
  EXPECT_EQ(conv4double_to_long(day4to_double("        ")), INT32_MAX);
}

// Day of year counts from 1, and an invalid date gives -1. The reverse call on an impossible day
// returns -1 and sets both month and day to 0.
TEST(BaseDates, DayOfYearAndBack) {
  struct Case {
    int year, month, day, day_of_year;
  } cases[] = {
      {2000, 12, 31, 366}, {2011, 12, 31, 365}, {2000, 3, 1, 61}, {2011, 3, 1, 60}, {2000, 2, 29, 60},
      {0, 2, 29, 60},      {1900, 2, 29, -1},   {-1, 1, 1, -1},   {2011, 13, 1, -1}, {2011, 4, 31, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    EXPECT_EQ(day4day_of_year(c.year, c.month, c.day), c.day_of_year);
    if (c.day_of_year < 0) continue;
    int month = -1, day = -1;
    EXPECT_EQ(day4month_day(c.year, c.day_of_year, &month, &day), 0);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
  }
  int month = -1, day = -1;
  EXPECT_EQ(day4month_day(2011, 366, &month, &day), -1);
  EXPECT_EQ(month, 0);
  EXPECT_EQ(day, 0);
  EXPECT_EQ(day4days_before_year(1), 0);
  // The 2000 years of 365 days before 2001 make 730000, and 485 leap days bring the total to
  // 730485.
  EXPECT_EQ(day4days_before_year(2001), 730485);
}

TEST(BaseDates, PartsAndNames) {
  EXPECT_EQ(day4year("20111212"), 2011);
  EXPECT_EQ(day4month("20111212"), 12);
  EXPECT_EQ(day4day("20111205"), 5);
  // Names come from the library's tables, and an invalid date gives an empty string rather than
  // null.
  EXPECT_STREQ(day4weekday_name("20111212"), "Pondelok");
  EXPECT_STREQ(day4weekday_name("20111218"), "Nedela");
  EXPECT_STREQ(day4weekday_name("20111217"), "Sobota");
  EXPECT_STREQ(day4weekday_name("20110231"), "");
  EXPECT_STREQ(day4month_name("20110305"), "Marec");
  EXPECT_STREQ(day4month_name("20111305"), "");
}

TEST(BaseDates, FormatByPicture) {
  struct Case {
    const char* date;
    const char* picture;
    std::string text;
  } cases[] = {
      {"20110305", "DD.MM.CCYY", "05.03.2011"},
      {"20110305", "DD MMM YY", "05 Mar 11"},
      {"20111212", "MMM", "Dec"},
      {"20110305", "MMMMMMMMM", std::string("Marec\0\0\0\0", 9)},
      {"20110905", "MMMMMMMMMMM", "September  "},
      {"20111212", "MM/DD/YY", "12/12/11"},
      {"20111212", "YYYY", "11YY"},
      {"        ", "DD.MM.YY", "  .  .  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    char out[32];
    // The output is filled with '#' first, so the check after the text proves a NUL is written
    // exactly there. The full month name is left-aligned in a long M run; the rest is filled with
    // NULs in the nine-place case and with spaces in the eleven-place case.
    std::memset(out, '#', sizeof out);
    day4format_picture(c.date, out, c.picture);
    EXPECT_EQ(std::string(out, c.text.size()), c.text);
    EXPECT_EQ(out[c.text.size()], '\0');
  }
}

TEST(BaseDates, ParseByPicture) {
  struct Case {
    const char* text;
    const char* picture;
    const char* date;
  } cases[] = {
      {"05.03.11", "DD.MM.YY", "19110305"},  {"  .  .  ", "DD.MM.YY", "        "},
      {"2011", "CCYY", "20110101"},          {"12/12/11", "MM/DD/YY", "19111212"},
      {"12 Dec 2011", "DD MMM CCYY", "20111212"}, {"12 dec 2011", "DD MMM CCYY", "20111212"},
      {"12 Xyz 2011", "DD MMM CCYY", "20110012"}, {"12     2011", "DD MMM CCYY", "20110012"},
      {"5", "DD", "19010150"},               {"", "DD.MM.YY", "        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.picture);
    char out[9] = {};
    // A two-digit year gets century 19, and a year alone gets month and day 01. A month name
    // matches in either case, while an unknown or blank name leaves month 00. A blank or empty
    // text gives a blank date.
    day4parse_picture(out, c.text, c.picture);
    EXPECT_EQ(std::string(out, 8), c.date);
  }
}

TEST(BaseDates, TodayAndTimeTexts) {
  std::tm when{};
  when.tm_year = 2000 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 7;
  when.tm_min = 5;
  when.tm_sec = 9;
  char out[8];
  // tm_year counts from 1900 and tm_mon from 0, so these fields mean 5 March 2000 at 07:05:09.
  // Both texts are eight characters with no NUL.
  day4time_text(out, when);
  EXPECT_EQ(std::string(out, 8), "07:05:09");
  day4date_text(out, when);
  EXPECT_EQ(std::string(out, 8), "20000305");

  day4today(out);
  // 2451545 is 1 January 2000: 2451604 for 29 February minus 59 days.
  EXPECT_GT(day4from_ccyymmdd(out), 2451545);  // after 2000
  day4time_now(out);
  EXPECT_EQ(out[2], ':');
  EXPECT_EQ(out[5], ':');
}

}  // namespace
