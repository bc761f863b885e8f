// The text-file format of a job, and the field helpers of the text exchange.
#pragma once
#include <string>

struct SettingEntry;

// The shape of a job's text files; both directions follow it.
struct TextFileFormat {
  char separator = '\t';       // between fields
  bool header = true;          // a first line of field names
  bool trim = true;            // exported field texts lose blanks at both ends
  bool commaDecimals = false;  // numbers carry ',' as their decimal point
};

// The format from a settings table's TEXTFLDS (its first character),
// TEXTHEAD, TEXTTRIM and TEXTDECS (',' as its first character).
TextFileFormat TextFormatFromSettings(SettingEntry* settings);

// Longest text line, without its line end, that the exchange writes or
// reads.  No table of either program comes near it.
constexpr int kTextLineLimit = 65535;

// Replaces the extension of the last path part ('/', '\' and ':' separate
// parts) or appends `extension` (dot included) when it has none.  A dot in
// the first character is no extension.
void ReplaceExtension(std::string& name, const char* extension);

// With comma decimals every '.' becomes ',' and every ',' becomes '.';
// otherwise the text stays.
void SwapDecimalSeparator(char* text, const TextFileFormat& format);

// Deletes every ','.
void RemoveCommas(char* text);

// Deletes the blanks and no-break spaces (0xA0, and C2 A0 as a UTF-8 file
// holds it) that stand between two digits: the thousands separators of
// some locales.
void RemoveDigitGroupBlanks(char* text);

// Appends one field text to `line`, between double quotes (each one inside
// doubled) when it holds a double quote, a ';' or the separator.
void QuoteField(std::string& line, const char* text, const TextFileFormat& format);
