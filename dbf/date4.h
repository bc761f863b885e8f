// Date routines: CCYYMMDD texts, Julian day numbers, pictures, today's date and time.
#pragma once
#include <cstdint>
#include <ctime>

// Dates are 8-character CCYYMMDD texts (8 blanks: no date).  Day numbers are
// Julian day numbers of the Gregorian calendar; 0 is the blank date and -1
// an invalid one.

int32_t day4from_ccyymmdd(const char* date);
// Writes 8 characters, no NUL; a day number of 0 or less gives 8 blanks.
void day4to_ccyymmdd(char* out, int32_t day_number);

int day4day_of_year(int year, int month, int day);
int32_t day4days_before_year(int year);
int day4month_day(int year, int day_of_year, int* month, int* day);

int day4weekday(const char* date);
const char* day4weekday_name(const char* date);
int day4year(const char* date);
int day4month(const char* date);
int day4day(const char* date);
const char* day4month_name(const char* date);

double day4to_double(const char* date);
int day4to_double_status(const char* date, double* result);

// out gets the picture's length and a NUL.
void day4format_picture(const char* date, char* out, const char* picture);
// Writes the 8 characters CCYYMMDD, no NUL.
void day4parse_picture(char* out, const char* text, const char* picture);

void day4today(char* out);
// "HH:MM:SS", 8 characters, no NUL.
void day4time_now(char* out);

// The date and the time of a broken-down time, as day4today and
// day4time_now write them.
void day4date_text(char* out, const std::tm& when);
void day4time_text(char* out, const std::tm& when);
