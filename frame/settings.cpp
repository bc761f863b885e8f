/*
 * Fills a settings table from a file and from /KEY=value arguments. LoadSettingsFrom names the
 * register row, then passes each file line and each setting argument to ParseSetting. ParseSetting
 * finds the row and marks it set, so a later line for the same key changes nothing. Assigned texts
 * are copied into storage that KeepText owns per row. BuiltInSettings keeps a copy of a table and
 * its default texts for Restore to put back.
 */
#include "frame/settings.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "frame/numbers.h"
#include "frame/text_parse.h"
#include "platform/paths.h"

namespace {

// An assigned text lives until its row is assigned again (the settings are
// loaded anew); one text per row, so repeated loads do not pile up copies.
char* KeepText(const SettingEntry* row, const char* text) {
  // Keyed by row address: assigning the slot again deletes the previous copy, so a pointer
  // returned earlier dies at the next assignment to that row.
  static std::map<const SettingEntry*, std::unique_ptr<char[]>> kept;
  const size_t length = std::strlen(text);
  auto copy = std::make_unique<char[]>(length + 1);  // zero-filled
  std::memcpy(copy.get(), text, length);
  std::unique_ptr<char[]>& slot = kept[row];
  slot = std::move(copy);
  return slot.get();
}

}  // namespace

SettingEntry* FindSetting(SettingEntry* table, const char* key) {
  if (!table || !key) return nullptr;
  for (SettingEntry* row = table; row->name[0]; ++row) {
    // A ten-character name has no NUL, so strncmp stops at the array's size; the length test then
    // refuses a longer key whose first ten characters match it.
    if (std::strncmp(row->name, key, sizeof row->name) == 0 &&
        std::strlen(key) < sizeof row->name) {
      return row;
    }
  }
  return nullptr;
}

SettingEntry& SettingOrBlank(SettingEntry* table, const char* key) {
  if (SettingEntry* row = FindSetting(table, key)) return *row;
  static char empty[1];
  static SettingEntry none;
  none = SettingEntry{"", 'N', 0, empty, 0.0, 0};
  empty[0] = '\0';
  return none;
}

BuiltInSettings::BuiltInSettings(const SettingEntry* table, size_t rows) : rows_(table, table + rows) {
  // Texts are copied now because programs overwrite the default arrays in place; a null text is
  // kept as an empty string.
  for (const SettingEntry& row : rows_) texts_.emplace_back(row.text ? row.text : "");
}

void BuiltInSettings::Restore(SettingEntry* table) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    table[i] = rows_[i];
    // The default text's own array: as long as the text it started with.
    if (char* text = table[i].text) std::memcpy(text, texts_[i].c_str(), texts_[i].size() + 1);
  }
}

int ParseSetting(char* line, SettingEntry* table) {
  char* parts[2];
  SplitFields(line, ';', parts, 2);
  if (!parts[0]) return 0;
  char* text = SkipBlanks(parts[0]);
  if (!*text) return 0;

  if (SplitFields(text, '=', parts, 2) < 2) return -1;
  char* key = parts[0];
  char* value = parts[1];
  UpperCaseText(key);
  TrimText(key, 0);

  SettingEntry* row = FindSetting(table, key);
  if (!row) return -1;
  // The file is read before the arguments, so a key set in the file keeps its value even when an
  // argument names it again.
  if (TrimText(value, 0) == 0 || row->set) return 1;

  row->set = 1;
  row->value = TextToInt32(value);
  row->real = std::strtod(value, nullptr);
  if (row->type == 'C') row->text = KeepText(row, value);
  return 1;
}

bool IsSettingArgument(const char* argument) {
  if (!argument || argument[0] != '/') return false;
  for (const char* p = argument + 1; *p && *p != '='; ++p) {
    if (*p == '/') return false;
  }
  return true;
}

int LoadSettingsFrom(const SettingsSource& source, const char* registerNumber, int argc,
                     char** argv) {
  SettingEntry* registerRow = source.registerRow;
  if (registerRow) {
    // The register row takes up to two characters of the register number as its name; with a null
    // or empty number it stays all zeros.
    std::memset(registerRow->name, 0, sizeof registerRow->name);
    if (registerNumber) {
      registerRow->name[0] = registerNumber[0];
      if (registerNumber[0]) registerRow->name[1] = registerNumber[1];
    }
  }

  int handle = OpenForReading(source.localPath);
  if (handle < 0 && !source.programPath.empty()) handle = OpenForReading(source.programPath);
  if (handle < 0) return source.noFileCode;
  FileHandle file(handle);

  char line[kSettingLineLength + 1];
  while (ReadTextLine(file.get(), line, sizeof line, source.endAtCtrlZ) > 0) {
    ParseSetting(line, source.table);
  }

  // Slot 0 is the program's own path, never a setting.  A longer argument
  // is refused rather than cut: a cut path would name another file.
  for (int i = 1; i < argc; ++i) {
    if (!IsSettingArgument(argv[i])) continue;
    const char* text = argv[i] + 1;
    if (std::strlen(text) > static_cast<size_t>(kSettingLineLength)) return source.badArgumentCode;
    // Fits: the length test above leaves room for the NUL in line.
    std::strcpy(line, text);
    if (ParseSetting(line, source.table) < 0) return source.badArgumentCode;
  }

  // 0 only when the register row got a value, from the file or from an argument.
  return registerRow && registerRow->set ? 0 : source.noRegisterCode;
}
