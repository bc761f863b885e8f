// Settings tables, and loading them from the settings file and /KEY=value arguments.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One row of a program's settings table; a row with an empty name ends it.
struct SettingEntry {
  char name[10];   // key, upper case
  char type;       // 'N' number or 'C' text
  int32_t value;   // default, or atol of the assigned text
  char* text;      // writable default text, or a heap copy of the assigned text ('C')
  double real;     // atof of the assigned text; no program reads it
  uint8_t set;     // 1 once assigned
};

// The row named `key` in `table`, or null.
SettingEntry* FindSetting(SettingEntry* table, const char* key);

// The same, for keys a program knows its table holds: a slip in a caller
// gets an unset row of zeros (reset on every such call) rather than a crash.
SettingEntry& SettingOrBlank(SettingEntry* table, const char* key);

// A settings table as its program starts with it, default texts included
// (a program changes some of them in place): taken before main, put back by
// the program's reset.
class BuiltInSettings {
 public:
  BuiltInSettings(const SettingEntry* table, size_t rows);
  void Restore(SettingEntry* table) const;

 private:
  std::vector<SettingEntry> rows_;
  std::vector<std::string> texts_;
};

// Settings file lines and /KEY=value arguments hold at most this many
// characters (the rest of a longer file line is dropped).
constexpr int kSettingLineLength = 127;

// One line of a settings file (or an argument without its slash), changed in
// place: 0 nothing but a comment; 1 a line of a known key (applied, or left
// alone because the value is empty or the key was set before); -1 not a
// setting (no '=', nothing after it, or an unknown key).
int ParseSetting(char* line, SettingEntry* table);

// True for an argument that is a /KEY=value setting rather than a path: it
// starts with '/' and no second '/' comes before its first '=' (or its end).
bool IsSettingArgument(const char* argument);

// How a program finds and reads its settings file, and its result codes.
struct SettingsSource {
  SettingEntry* table;
  SettingEntry* registerRow;  // named after the register number
  std::string localPath;      // tried first (the name in the current directory)
  std::string programPath;    // then this one (beside the executable); may be empty
  int noFileCode;             // neither file opens
  int badArgumentCode;        // a /KEY=value argument is not a setting
  int noRegisterCode;         // the register line stayed unset
  bool endAtCtrlZ;            // a byte 0x1A ends the file
};

// Fills the table from the settings file (each place by its exact name, then
// by a name differing in case), then from the /KEY=value arguments of
// argv[1..argc-1].  The first assignment of a key wins.  Returns 0 or one of
// the source's codes.
int LoadSettingsFrom(const SettingsSource& source, const char* registerNumber, int argc,
                     char** argv);
