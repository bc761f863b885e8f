/*
 * Helpers for the job's text exchange: the format read from settings, renaming a file's extension,
 * and in-place edits of field texts. The number helpers copy kept bytes forward in a NUL-ended
 * buffer, so a text only keeps its length or shrinks. An imported number goes through
 * SwapDecimalSeparator, RemoveCommas and RemoveDigitGroupBlanks in that order, so comma decimals
 * are swapped to dots before the commas are dropped.
 */
#include "frame/text_fields.h"

#include <cstring>

#include "frame/settings.h"

TextFileFormat TextFormatFromSettings(SettingEntry* settings) {
  TextFileFormat format;
  if (settings == nullptr) return format;
  if (const SettingEntry* row = FindSetting(settings, "TEXTFLDS"); row && row->text && row->text[0])
    format.separator = row->text[0];
  if (const SettingEntry* row = FindSetting(settings, "TEXTHEAD")) format.header = row->value != 0;
  if (const SettingEntry* row = FindSetting(settings, "TEXTTRIM")) format.trim = row->value != 0;
  if (const SettingEntry* row = FindSetting(settings, "TEXTDECS"); row && row->text)
    format.commaDecimals = row->text[0] == ',';
  return format;
}

void ReplaceExtension(std::string& name, const char* extension) {
  // Stops at i > 1, so a dot in the first character is never taken: ".profile" becomes
  // ".profile.TXT".
  for (size_t i = name.size(); i > 1; --i) {
    const char c = name[i - 1];
    if (c == '.') {
      name.resize(i - 1);
      break;
    }
    if (c == '/' || c == '\\' || c == ':') break;
  }
  name += extension;
}

void SwapDecimalSeparator(char* text, const TextFileFormat& format) {
  if (!format.commaDecimals) return;
  for (char* p = text; *p; ++p) {
    if (*p == '.')
      *p = ',';
    else if (*p == ',')
      *p = '.';
  }
}

void RemoveCommas(char* text) {
  char* out = text;
  for (const char* p = text; *p; ++p)
    if (*p != ',') *out++ = *p;
  *out = '\0';
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes of the blank or no-break space at text, 0 when there is none.
int DigitGroupBlankAt(const char* text) {
  if (text[0] == ' ' || text[0] == '\xA0') return 1;
  if (text[0] == '\xC2' && text[1] == '\xA0') return 2;
  return 0;
}

}  // namespace

void RemoveDigitGroupBlanks(char* text) {
  char* out = text;
  const char* p = text;
  while (*p) {
    // A run of blanks is dropped only between a digit already kept and a following digit: "1 234"
    // becomes "1234", while "12 a" keeps its blank.
    if (out > text && IsDigit(out[-1])) {
      const char* after = p;
      for (int n; (n = DigitGroupBlankAt(after)) > 0;) after += n;
      if (IsDigit(*after)) p = after;
    }
    *out++ = *p++;
  }
  *out = '\0';
}

void QuoteField(std::string& line, const char* text, const TextFileFormat& format) {
  // A ';' forces quotes even when it is not the separator.
  const bool quote = std::strchr(text, '"') || std::strchr(text, ';') ||
                     (format.separator != '\0' && std::strchr(text, format.separator));
  if (quote) line += '"';
  for (const char* p = text; *p; ++p) {
    if (*p == '"') line += '"';
    line += *p;
  }
  if (quote) line += '"';
}
