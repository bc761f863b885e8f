// Editing a settings file in place: every line that is not changed keeps its
// bytes and its own line end.
#pragma once
#include <string>
#include <vector>

// One line of a settings file and the line end that followed it ("" for a
// last line without one).
struct IniLine {
  std::string text;
  std::string end;
};

std::vector<IniLine> SplitIniLines(const std::string& content);

// The key and value of a KEY=value line (both trimmed); false for comments,
// empty lines and lines without '='.
bool KeyOf(const std::string& text, std::string& key, std::string& value);

// Sets key in [section] to value (section and key names compared without
// regard to ASCII case): the key's line is replaced, or the entry is added
// after the section's last entry, or the section is added at the end.  New
// lines end in eol.  False when the key already holds the value.
bool SetIniValue(std::vector<IniLine>& lines, const std::string& section, const std::string& key,
                 long value, const std::string& eol);

// SetIniValue on the settings file at path.  The file is rewritten through a
// temporary of this writer's own beside it and keeps its permissions; other
// writers wait from the read to the rename.  Its line ends decide eol
// ("\r\n" unless it has only "\n").  A file that is missing or cannot be
// written keeps what it holds: false.
bool StoreIniValue(const std::string& path, const std::string& section, const std::string& key,
                   long value);
