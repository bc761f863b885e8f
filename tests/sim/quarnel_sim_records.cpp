/*
 * Turns a compact column spec per job letter into field widths and builds the register's record
 * texts from them. FieldsOf picks the spec, from the Columns table or joined from the shared Parts
 * for 'e', 'f', 'i' and 'j', and hands each blank-separated token to AddToken, which yields widths
 * for the given version. RecordFieldWidths, RecordLength, StockRecord and RecordFrames all walk
 * that one field list, so editing a spec moves widths, stock values and frame cuts together. The
 * identification records are fixed texts built on their own.
 */
#include "tests/sim/quarnel_sim_records.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {

// The columns of each letter, written as the register's record texts need
// them.  Tokens, separated by blanks, "*n" repeating one:
//   N5 a number of width 5; N5.2 with 2 decimals (4 characters); N8.P an
//   amount with the price decimals (8 characters whatever they are);
//   C12 a text of 12 characters (24 hex digits); Q a count N6; A an amount
//   N10.P; QA the two of them; V PER_DPH (not sent); M PRED_MNOZ; F a flag column of job 'L'
//   (N6, N2 from version 12); QF N_QF of job 'T' (from version 20).
struct LetterColumns {
  // Every letter in this string shares the row's columns.
  const char* letters;
  const char* columns;
};

// Pieces shared by the long layouts of 'e', 'f', 'i' and 'j', joined in FieldsOf.
constexpr const char* Part1 = "N1 A QA*4 A A";
constexpr const char* Part2 = "QA*12";
constexpr const char* Part3 = "QA*10 Q Q";
constexpr const char* Part4 = "QA*2 A*9";
constexpr const char* Part5 = "A*9";
constexpr const char* Part6 = "N14.P*3 A*5 QA*7 A A";
constexpr const char* Part7 = "QA*5 A A N10.P*4 A*6";
constexpr const char* Part8 = "N4";

constexpr LetterColumns Columns[] = {
    {"@", "N2*65"},
    {"A", "N2*39"},
    {"B", "N3 N3 N2"},
    {"C", "N3 C18"},
    {"DU", "N1 N13 C12 N2 N8.P N2 N6 V N2 N4"},
    {"E", "N4"},
    {"F", "N4"},
    {"G", "N1 C18*8"},
    {"H", "N1 C18*5"},
    {"I", "N2 N8.P"},
    {"J", "C8*4"},
    {"K", "N1 N1 N6.3 N4"},
    {"L", "N5.2 N5.2 F N5.2 N5.2 F N5.2 N5.2 F N5.2 N5.2 F N5.2 N5.2 F"},
    {"M", "N8.P N2 N6 N8.P N2 N6 N8.P N2 N6 N8.P N2 N6 N8.P N2 N6"},
    {"N", "N2*21"},
    {"O", "N7.4*5"},
    {"P", "N24*4"},
    {"Q", "N1*4"},
    {"R", "N2 N1 N4 C12"},
    {"S", "N2 N6 C8"},
    {"T", "N2 C12 N8.P N2 N6 QF V N2"},
    {"V", "N13 N13"},
    {"W", "N3 N3 N13*5"},
    {"X", "N13 N10.3"},
    {"Y", "N5.2*5 N1*5 N1"},
    {"Z", "N4 C120"},
    {"ab", "N2 N10.3 A"},
    {"cd", "N13 M A"},
    {"gh", "N6 N6 QA*6 Q"},
    {"kl", "QA*24"},
    {"m", "N11.3 A N11.3 A N11.3 A N11.3 A"},
    {"no", "A"},
};

// One field of a record text.
struct Field {
  bool text;   // hex pairs
  int chars;   // characters in the record text
};

void AddToken(std::vector<Field>& fields, const std::string& token, int version) {
  std::string name = token;
  int repeat = 1;
  if (const size_t star = token.find('*'); star != std::string::npos) {
    name = token.substr(0, star);
    // A count after '*' repeats the token: "N2*65" gives 65 fields of 2 characters, "QA*4" eight
    // fields alternating 6 and 10.
    repeat = std::atoi(token.c_str() + star + 1);
  }
  if (name == "QA") {
    for (int i = 0; i < repeat; ++i) fields.insert(fields.end(), {Field{false, 6}, Field{false, 10}});
    return;
  }
  Field field{false, 0};
  if (name == "Q") {
    field.chars = 6;
  } else if (name == "A") {
    field.chars = 10;
  } else if (name == "V") {
    // V adds no field, so the field after it follows directly; QF below version 20 does the same.
    return;
  } else if (name == "M") {
    field.chars = version < 20 ? 6 : 8;
  } else if (name == "F") {
    field.chars = version < 12 ? 6 : 2;
  } else if (name == "QF") {
    if (version < 20) return;
    field.chars = 2;
  } else {
    // The width follows the type letter: "C18" gives 18, at two hex digits a character 36
    // characters.
    const int width = std::atoi(name.c_str() + 1);
    const size_t point = name.find('.');
    if (name[0] == 'C') {
      field = {true, 2 * width};
    } else {
      // A digit after the point means decimals sent without the point: "N5.2" takes 4 characters,
      // "N10.3" 9, while "N8.P" keeps all 8.
      const bool sentPoint = point != std::string::npos && name[point + 1] != 'P';
      field.chars = sentPoint ? width - 1 : width;
    }
  }
  for (int i = 0; i < repeat; ++i) fields.push_back(field);
}

std::vector<Field> FieldsOf(char letter, int version) {
  std::string columns;
  switch (letter) {
    case 'e': columns = std::string(Part1) + ' ' + Part2 + ' ' + Part3 + ' ' + Part4 + ' ' + Part5; break;
    case 'f': columns = std::string(Part1) + ' ' + Part2 + ' ' + Part3 + ' ' + Part4; break;
    case 'i':
      columns = std::string(Part6) + ' ' + Part2 + ' ' + Part3 + ' ' + Part7 + ' ' + Part5 + ' ' + Part8;
      break;
    case 'j': columns = std::string(Part6) + ' ' + Part2 + ' ' + Part3 + ' ' + Part7; break;
    default:
      for (const LetterColumns& row : Columns) {
        // The guard is needed because strchr also finds the terminating null, so a '\0' letter
        // would match every row; a letter in no row keeps empty columns and gets no fields.
        if (letter != '\0' && std::strchr(row.letters, letter) != nullptr) columns = row.columns;
      }
  }
  std::vector<Field> fields;
  size_t at = 0;
  while (at < columns.size()) {
    size_t end = columns.find(' ', at);
    if (end == std::string::npos) end = columns.size();
    if (end > at) AddToken(fields, columns.substr(at, end - at), version);
    at = end + 1;
  }
  // From version 2.5 a key holds two items.
  if (letter == 'W' && version >= 25) fields.resize(4);
  return fields;
}

std::string Digits(long long value, int chars) {
  std::string text = std::to_string(value);
  // A too-wide value keeps its last digits (1203 in 2 characters is "03"); a narrower one is
  // zero-filled (7 in 3 is "007").
  if (static_cast<int>(text.size()) > chars) return text.substr(text.size() - static_cast<size_t>(chars));
  return std::string(static_cast<size_t>(chars) - text.size(), '0') + text;
}

std::string Hex(const std::string& text) {
  std::string hex;
  char pair[3];
  // Each byte becomes two lowercase hex digits, so "1-2" is "312d32".
  for (unsigned char c : text) {
    std::snprintf(pair, sizeof pair, "%02x", c);
    hex += pair;
  }
  return hex;
}

std::string TwoDigits(int n) { return Digits(n % 100, 2); }

}  // namespace

std::vector<int> RecordFieldWidths(char letter, int version) {
  std::vector<int> widths;
  for (const Field& f : FieldsOf(letter, version)) widths.push_back(f.chars);
  return widths;
}

int RecordLength(char letter, int version) {
  int length = 0;
  for (int w : RecordFieldWidths(letter, version)) length += w;
  return length;
}

std::string StockRecord(char letter, int n, int version) {
  std::string record;
  int k = 0;
  for (const Field& f : FieldsOf(letter, version)) {
    ++k;
    // Record 3, field 2 of width 13 gives "0000000000302".
    const long long value = static_cast<long long>(n) * 100 + k;
    if (f.text) {
      std::string text = std::to_string(n) + "-" + std::to_string(k);
      // The text is cut or blank-filled to half the field's characters, so its hex fills the field
      // exactly.
      text.resize(static_cast<size_t>(f.chars / 2), ' ');
      record += Hex(text);
    } else {
      record += Digits(value, f.chars);
    }
  }
  return record;
}

std::string VersionRecord(int version) {
  // 4 + 6 + 2 + 232 = 244 characters.
  return "0001" + Hex("POK") + TwoDigits(version) + Hex(std::string(116, ' '));
}

std::string DecimalsRecord(int priceDecimals) {
  std::string flags(78, '0');
  // Indices 24 and 25 hold the 13th flag; the & 3 keeps the digit between 0 and 3.
  flags[25] = static_cast<char>('0' + (priceDecimals & 3));
  return flags;
}

std::string VatRecord(int level, double percent) {
  // 20 percent gives 20000, so level 1 reads "11200000000"; the modulo keeps the rate to five
  // digits.
  const long thousandths = std::lround(percent * 1000) % 100000;
  return std::string(1, static_cast<char>('0' + level % 10)) + "1" + Digits(thousandths, 5) + "0000";
}

std::string DepartmentRecord(int department, int flag, int version) {
  // The parts follow the fields of 'T': 2 + 24 + 8 + 2 + 6, QF's 2 from version 20, and 2, so 46
  // characters from version 20 and 44 below.
  std::string record = TwoDigits(department) + Hex("ODDELENIE " + TwoDigits(department)) + "00000000" + "00" +
                       "080000";
  if (version >= 20) record += flag == 3 ? "01" : "00";
  return record + "01";
}

std::string ErrorRecord(int number) { return "ER" + TwoDigits(number); }

std::vector<std::string> RecordFrames(const std::string& record, char letter, int version, int fieldsPerFrame) {
  const std::vector<int> widths = RecordFieldWidths(letter, version);
  std::vector<std::string> pieces;
  std::string piece;
  size_t at = 0;
  int fieldsInPiece = 0;
  for (int w : widths) {
    // A record shorter than the letter's fields ends the walk; a field it cuts short goes in as
    // far as it reaches.
    if (at >= record.size()) break;
    const size_t chars = static_cast<size_t>(w);
    const bool full = fieldsPerFrame > 0 && fieldsInPiece == fieldsPerFrame;
    // The non-empty test keeps the first field from producing an empty frame. With fieldsPerFrame
    // 2, record 1 of 'B', "10110203" (widths 3, 3, 2), becomes "101102" and "03".
    if (!piece.empty() && (full || piece.size() + chars > FramePayloadLimit)) {
      pieces.push_back(piece);
      piece.clear();
      fieldsInPiece = 0;
    }
    piece += record.substr(at, chars);
    at += chars;
    ++fieldsInPiece;
  }
  // What lies past the known fields rides along, cut where a frame is full.
  if (at < record.size()) piece += record.substr(at);
  while (piece.size() > FramePayloadLimit) {
    pieces.push_back(piece.substr(0, FramePayloadLimit));
    piece.erase(0, FramePayloadLimit);
  }
  // An empty record still yields one empty payload, so its reply keeps a frame.
  if (!piece.empty() || pieces.empty()) pieces.push_back(piece);
  return pieces;
}

}  // namespace sim
