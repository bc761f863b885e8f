// Storing the model type rewrites the user's whole settings file: whatever it
// holds, every line but the one entry must come back byte for byte.  The first
// byte picks the value; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/ini_edit.h"

namespace {

std::string Join(const std::vector<IniLine>& lines) {
  std::string text;
  for (const IniLine& line : lines) text += line.text + line.end;
  return text;
}

bool IsEntry(const IniLine& line) {
  std::string key, value;
  return KeyOf(line.text, key, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<IniLine> lines = SplitIniLines(content);
  if (Join(lines) != content) std::abort();  // splitting loses nothing

  const std::vector<IniLine> before = lines;
  const long value = static_cast<long>(data[0]) - 5;
  const bool changed = SetIniValue(lines, "Setup", "Type", value, "\r\n");
  if (!changed && Join(lines) != content) std::abort();
  if (lines.size() < before.size()) std::abort();

  // Same number of lines: at most one entry line differs.  More lines: the
  // old ones come back in order (a last line without a line end may gain
  // one), with at most a section line and an entry added.
  if (lines.size() == before.size()) {
    int differing = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].text == before[i].text && lines[i].end == before[i].end) continue;
      if (!IsEntry(before[i]) || !IsEntry(lines[i]) || lines[i].end != before[i].end) std::abort();
      ++differing;
    }
    if (differing > 1) std::abort();
  } else {
    if (lines.size() > before.size() + 2) std::abort();
    size_t j = 0;
    for (const IniLine& old : before) {
      while (j < lines.size() &&
             !(lines[j].text == old.text && (lines[j].end == old.end || old.end.empty())))
        ++j;
      if (j == lines.size()) std::abort();
      ++j;
    }
  }
  // Applying the same value again changes nothing.
  const std::string once = Join(lines);
  if (SetIniValue(lines, "Setup", "Type", value, "\r\n")) std::abort();
  if (Join(lines) != once) std::abort();
  return 0;
}
