/*
 * Sets one numeric key in an INI file while keeping the rest of its text and line endings.
 * SplitIniLines cuts the content into lines that each keep their own ending, and SetIniValue edits
 * or inserts the entry in that list. StoreIniValue reads, edits and rewrites the file under the
 * lock of a platform::FileRewrite.
 */
#include "frame/ini_edit.h"

#include <filesystem>

#include "frame/numbers.h"
#include "platform/file_rewrite.h"

namespace {

namespace fs = std::filesystem;

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

bool IsSectionLine(const std::string& text) {
  std::string t = Trimmed(text);
  return !t.empty() && t.front() == '[';
}

bool IsSection(const std::string& text, const std::string& name) {
  std::string t = Trimmed(text);
  return t.size() >= 2 && t.front() == '[' && t.back() == ']' &&
         SameTextIgnoringCase(Trimmed(t.substr(1, t.size() - 2)), name);
}

}  // namespace

std::vector<IniLine> SplitIniLines(const std::string& content) {
  std::vector<IniLine> lines;
  size_t at = 0;
  while (at < content.size()) {
    size_t nl = content.find('\n', at);
    if (nl == std::string::npos) {
      // A last line without a newline gets an empty end.
      lines.push_back({content.substr(at), ""});
      break;
    }
    // A CR before the LF belongs to the ending, so joining text and end restores the file byte for
    // byte.
    size_t textEnd = nl > at && content[nl - 1] == '\r' ? nl - 1 : nl;
    lines.push_back({content.substr(at, textEnd - at), content.substr(textEnd, nl + 1 - textEnd)});
    at = nl + 1;
  }
  return lines;
}

bool KeyOf(const std::string& text, std::string& key, std::string& value) {
  std::string t = Trimmed(text);
  if (t.empty() || t.front() == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trimmed(t.substr(0, eq));
  value = Trimmed(t.substr(eq + 1));
  return true;
}

bool SetIniValue(std::vector<IniLine>& lines, const std::string& section, const std::string& key,
                 long value, const std::string& eol) {
  std::string entry = key + "=" + std::to_string(value);
  size_t i = 0;
  while (i < lines.size() && !IsSection(lines[i].text, section)) ++i;
  if (i == lines.size()) {
    // The former last line gets an ending first, else the new section header would join it.
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = eol;
    lines.push_back({"[" + section + "]", eol});
    lines.push_back({entry, eol});
    return true;
  }
  size_t lastEntry = i;
  for (size_t j = i + 1; j < lines.size() && !IsSectionLine(lines[j].text); ++j) {
    std::string k, v;
    if (KeyOf(lines[j].text, k, v) && SameTextIgnoringCase(k, key)) {
      // The same value is already stored, so nothing changes and StoreIniValue skips the rewrite.
      if (DecimalValue(v.c_str(), static_cast<int>(v.size())) == value) return false;
      lines[j].text = entry;
      return true;
    }
    // lastEntry follows the section's last non-blank line, so the new entry goes before blank
    // lines that separate it from the next section.
    if (!Trimmed(lines[j].text).empty()) lastEntry = j;
  }
  if (lines[lastEntry].end.empty()) lines[lastEntry].end = eol;
  lines.insert(lines.begin() + static_cast<long>(lastEntry) + 1, {entry, eol});
  return true;
}

bool StoreIniValue(const std::string& path, const std::string& section, const std::string& key,
                   long value) {
  std::error_code ec;
  // A path that cannot be resolved fails here, so the file is never created.
  fs::path target = fs::canonical(path, ec);
  if (ec) return false;

  // Copies for other registers store theirs in the same file: each waits
  // for the others' rewrites.  A file that cannot be written keeps its old
  // entry.
  platform::FileRewrite file(target.string());
  std::string content;
  if (!file.locked() || !file.Read(content)) return false;
  // CRLF when the file uses it anywhere or is empty, else LF.
  std::string eol = content.find("\r\n") != std::string::npos || content.empty() ? "\r\n" : "\n";
  std::vector<IniLine> lines = SplitIniLines(content);
  if (!SetIniValue(lines, section, key, value, eol)) return false;

  std::string text;
  for (const IniLine& line : lines) text += line.text + line.end;
  return file.Replace(text);
}
