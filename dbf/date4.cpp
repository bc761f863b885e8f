/*
 * Converts between 8-character CCYYMMDD texts and Gregorian day numbers, and formats and parses
 * dates through pictures. A day number is the ordinal of the day within its year plus
 * days_before(year) plus day_zero. day4to_ccyymmdd undoes this by estimating the year and
 * correcting it by one. The picture routines read and write the four two-character parts at fixed
 * places (century, year, month, day), with names from month_names for a run of three or more M.
 */
#include "dbf/date4.h"
#include "dbf/conv4.h"

#include <cstring>

namespace {

// With this offset, 0001-01-01 has day number 1 + 0 + 1721425 = 1721426, and 2000-01-01 has 1 +
// 730119 + 1721425 = 2451545.
constexpr int32_t day_zero = 1721425;

// Index m holds the days of months 1..m in a common year, so index 12 is 365; the callers add the
// leap day.
constexpr int days_before_month[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Name slots, NUL-filled: the empty slot 0 stands for an invalid value.
constexpr char weekday_names[8][11] = {
    "", "Nedela", "Pondelok", "Utorok", "Streda", "Stvrtok", "Piatok", "Sobota",
};
constexpr char month_names[13][10] = {
    "",    "Januar", "Februar", "Marec",   "April",   "Maj",      "Jun",
    "Jul", "August", "September", "Oktober", "November", "December",
};

bool is_leap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days in the years 1 .. year-1: days_before(2001) = 730000 + 500 - 20 + 5 = 730485.
int64_t days_before(int64_t year) {
  const int64_t y = year - 1;
  return 365 * y + y / 4 - y / 100 + y / 400;
}

}  // namespace

// Gives the 1-based ordinal, or -1 for a negative year, a month outside 1..12 or a day past the
// month's end; 2024-03-01 gives 59 + 1 + 1 = 61.
int day4day_of_year(int year, int month, int day) {
  if (year < 0 || month < 1 || month > 12 || day < 1) return -1;
  const int leap = is_leap(year) && month > 2 ? 1 : 0;
  const int month_days = days_before_month[month] - days_before_month[month - 1] +
                         (month == 2 && is_leap(year) ? 1 : 0);
  if (day > month_days) return -1;
  return days_before_month[month - 1] + leap + day;
}

int32_t day4days_before_year(int year) { return static_cast<int32_t>(days_before(year)); }

// Takes the first month whose running total reaches day_of_year: day 61 of a leap year passes
// February (60) and stops at March (91), so the day is 61 - 59 - 1 = 1.
int day4month_day(int year, int day_of_year, int* month, int* day) {
  const int leap = is_leap(year) ? 1 : 0;
  if (day_of_year > 365 + leap || day_of_year < 1) {
    *month = 0;
    *day = 0;
    return -1;
  }
  for (int m = 1; m <= 12; ++m) {
    const int before_next = days_before_month[m] + (leap && m >= 2 ? 1 : 0);
    if (day_of_year <= before_next) {
      *month = m;
      *day = day_of_year - days_before_month[m - 1] - (leap && m >= 3 ? 1 : 0);
      return 0;
    }
  }
  *month = 0;
  *day = 0;
  return -1;
}

int day4year(const char* date) { return conv4text_to_int(date, 4); }
int day4month(const char* date) { return conv4text_to_int(date + 4, 2); }
int day4day(const char* date) { return conv4text_to_int(date + 6, 2); }

int32_t day4from_ccyymmdd(const char* date) {
  if (std::memcmp(date, "        ", 8) == 0) return 0;
  const int year = day4year(date);
  const int day_of_year = day4day_of_year(year, day4month(date), day4day(date));
  if (day_of_year < 1) return -1;
  return static_cast<int32_t>(day_of_year + days_before(year) + day_zero);
}

void day4to_ccyymmdd(char* out, int32_t day_number) {
  if (day_number <= 0) {
    std::memset(out, ' ', 8);
    return;
  }
  // For 2451545, n = 730120 and y0 = 1999, so year 2000 leaves r = 730120 - 730119 = 1, which is
  // the first of January.
  const int64_t n = static_cast<int64_t>(day_number) - day_zero;
  const auto y0 = static_cast<int64_t>(static_cast<long double>(n) * (1.0L / 365.2425L));
  int64_t year = y0 + 1;
  int64_t r = n - days_before(year);
  if (r <= 0) {
    year = y0;
    r = n - days_before(year);
  }
  const int64_t year_days = is_leap(year) ? 366 : 365;
  if (r > year_days) {
    r -= year_days;
    ++year;
  }
  int month = 0;
  int day = 0;
  // Day numbers below day 1 of year 1 have a year of 0 or less; the text
  // then shows what fits.
  day4month_day(static_cast<int>(year), static_cast<int>(r), &month, &day);
  conv4long_to_text(year > INT32_MAX ? INT32_MAX : static_cast<int32_t>(year), out, -4);
  conv4long_to_text(month, out + 4, -2);
  conv4long_to_text(day, out + 6, -2);
}

// The result indexes weekday_names; 2451545 gives 2451546 % 7 + 1 = 7. Only an invalid date gives
// 0, because a blank date has day number 0 and so gives 2.
int day4weekday(const char* date) {
  const int32_t day_number = day4from_ccyymmdd(date);
  if (day_number < 0) return 0;
  return static_cast<int>((static_cast<int64_t>(day_number) + 1) % 7 + 1);
}

const char* day4weekday_name(const char* date) { return weekday_names[day4weekday(date)]; }

const char* day4month_name(const char* date) {
  const int month = day4month(date);
  return month_names[month >= 1 && month <= 12 ? month : 0];
}

double day4to_double(const char* date) {
  const int32_t day_number = day4from_ccyymmdd(date);
  return day_number == 0 ? 1e100 : static_cast<double>(day_number);
}

// Returns -1 only for a blank date; an invalid date returns 0 with a result of -1.
int day4to_double_status(const char* date, double* result) {
  *result = day4to_double(date);
  return day4from_ccyymmdd(date) == 0 ? -1 : 0;
}

void day4format_picture(const char* date, char* out, const char* picture) {
  char source[9];
  std::memcpy(source, date, 8);
  source[8] = '\0';
  // A NUL inside the date would end the mapping early; blanks keep places.
  for (char& c : source)
    if (c == '\0') c = ' ';
  // The loop also blanked the terminator, so it is set again before the mapping.
  source[8] = '\0';
  conv4map_picture(out, source, picture, "CCYYMMDD");

  // Only the first run of M counts. From three letters on, the month name is written over it, cut
  // to the run, or padded with blanks past 9 characters; months out of range show as 1 or 12.
  const char* first_m = std::strchr(picture, 'M');
  if (first_m == nullptr) return;
  size_t run = 0;
  while (first_m[run] == 'M') ++run;
  if (run < 3) return;
  int month = day4month(date);
  if (month < 1) month = 1;
  if (month > 12) month = 12;
  char* place = out + (first_m - picture);
  const size_t copied = run < 9 ? run : 9;
  std::memcpy(place, month_names[month], copied);
  if (run > copied) std::memset(place + copied, ' ', run - copied);
}

// Only the first two places of each letter C, Y, M and D take the text character at the same
// index. For example, MM/DD/YY with 12/31/99 gives 19991231, and the century falls back to 19.
void day4parse_picture(char* out, const char* text, const char* picture) {
  std::memset(out, ' ', 8);
  const size_t text_length = std::strlen(text);
  auto text_at = [&](size_t i) { return i < text_length ? text[i] : ' '; };

  int counts[4] = {0, 0, 0, 0};  // C, Y, M, D
  constexpr char kinds[4] = {'C', 'Y', 'M', 'D'};
  for (size_t i = 0; picture[i] != '\0'; ++i) {
    for (int k = 0; k < 4; ++k) {
      if (picture[i] != kinds[k]) continue;
      if (counts[k] < 2) out[k * 2 + counts[k]] = text_at(i);
      ++counts[k];
    }
  }
  if (std::memcmp(out, "        ", 8) == 0) return;

  if (counts[0] == 0) std::memcpy(out, "19", 2);
  if (counts[1] == 0) std::memcpy(out + 2, "01", 2);
  if (counts[2] == 0) std::memcpy(out + 4, "01", 2);
  if (counts[3] == 0) std::memcpy(out + 6, "01", 2);

  // A month run of three or more is read as a name: up to three letters are trimmed, recased and
  // matched as a prefix, and the first match wins (Ju gives Jun). With no match, the month turns
  // into 00 below.
  if (counts[2] >= 3) {
    std::memset(out + 4, ' ', 2);
    const size_t at = static_cast<size_t>(std::strchr(picture, 'M') - picture);
    char name[4] = {text_at(at), text_at(at + 1), text_at(at + 2), '\0'};
    size_t length = 3;
    while (length > 0 && name[length - 1] == ' ') name[--length] = '\0';
    if (length > 0) {
      conv4lower(name);
      name[0] = conv4upper_char(name[0]);
      for (int month = 1; month <= 12; ++month) {
        if (std::strncmp(month_names[month], name, length) == 0) {
          conv4long_to_text(month, out + 4, -2);
          break;
        }
      }
    }
  }
  // Blanks left over become zeros, so a day of " 5" reads as 05.
  for (int i = 0; i < 8; ++i)
    if (out[i] == ' ') out[i] = '0';
}

void day4date_text(char* out, const std::tm& when) {
  conv4long_to_text(when.tm_year + 1900, out, -4);
  conv4long_to_text(when.tm_mon + 1, out + 4, -2);
  conv4long_to_text(when.tm_mday, out + 6, -2);
}

void day4time_text(char* out, const std::tm& when) {
  conv4long_to_text(when.tm_hour, out, -2);
  out[2] = ':';
  conv4long_to_text(when.tm_min, out + 3, -2);
  out[5] = ':';
  conv4long_to_text(when.tm_sec, out + 6, -2);
}

void day4today(char* out) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  day4date_text(out, local);
}

void day4time_now(char* out) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  day4time_text(out, local);
}
