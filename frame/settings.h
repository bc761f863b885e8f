#pragma once
#include <cstdint>

// One row of a program's settings table; a row with an empty name ends it.
struct SettingEntry {
  char name[10];   // key, upper case
  char type;       // 'N' number or 'C' text
  int32_t value;   // default, or atol of the assigned text
  char* text;      // writable default text, or a heap copy of the assigned text ('C')
  double real;     // atof of the assigned text (first program only)
  uint8_t set;     // 1 once assigned
};

// The row named `key` in `table`, or null.
SettingEntry* FindSetting(SettingEntry* table, const char* key);

// The running program's settings table; the frame's report and close rule
// read ERRFILE, CODEPAGE, DISPMODE and ERREXIT through it.
extern SettingEntry* ProgramSettings;
