// The settings line parser and the field splitter on arbitrary lines.  The
// first byte picks the splitter's separator and part count, the rest is the
// line (up to its first NUL).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "frame/text_parse.h"

namespace {

void CheckSplit(const std::string& line, char separator, int maxParts) {
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  const char* begin = buffer.data();
  const char* end = begin + buffer.size();
  std::vector<char*> parts(static_cast<size_t>(maxParts) + 1, nullptr);
  const int count = SplitFields(buffer.data(), separator, parts.data(), maxParts);
  if (count < 0 || count > maxParts) std::abort();
  for (int i = 0; i < maxParts; ++i) {
    char* part = parts[static_cast<size_t>(i)];
    if ((i < count) != (part != nullptr)) std::abort();
    if (!part) continue;
    if (part < begin || part >= end) std::abort();
    if (!std::memchr(part, '\0', static_cast<size_t>(end - part))) std::abort();
  }
}

void CheckParse(const std::string& line) {
  char codePage[] = "852";
  char dash[] = "-";
  char empty[] = "";
  SettingEntry table[] = {
      {"CODEPAGE", 'N', 852, codePage, 0.0, 0},
      {"TAXTABLE", 'C', 0, dash, 0.0, 0},
      {"01", 'C', 0, empty, 0.0, 0},
      {"", 0, 0, empty, 0.0, 0},
  };
  // The loader hands over at most a line buffer's worth.
  std::string cut = line.substr(0, kSettingLineLength);
  std::vector<char> buffer(cut.begin(), cut.end());
  buffer.push_back('\0');
  const int result = ParseSetting(buffer.data(), table);
  if (result < -1 || result > 1) std::abort();
  for (const SettingEntry& row : table) {
    if (!row.text) std::abort();
    if (row.set && row.type == 'C' && std::strlen(row.text) > cut.size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr char kSeparators[] = {',', ';', '=', '\t', '\n', '"', ' ', '|'};
  const char separator = kSeparators[data[0] & 7];
  const int maxParts = (data[0] >> 3) & 31;
  const char* text = reinterpret_cast<const char*>(data + 1);
  const std::string line(text, strnlen(text, size - 1));
  CheckSplit(line, separator, maxParts);
  CheckParse(line);
  return 0;
}
