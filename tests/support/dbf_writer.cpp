/*
 * Builds a dBASE table in memory and writes it in one call: a 32-byte header, a 32-byte descriptor
 * per column, the 0x0D terminator, rows led by a blank deletion flag, and the 0x1A end marker.
 */
#include "tests/support/dbf_writer.h"

#include <cstdint>

#include "tests/support/bytes.h"
#include "tests/support/files.h"

namespace testsupport {

void WriteDbf(const std::string& path, const std::vector<DbfColumn>& columns,
              const std::vector<std::vector<std::string>>& rows) {
  // Starts at 1 for the deletion flag: columns of 10 and 5 give 16.
  uint32_t recordLength = 1;
  for (const DbfColumn& c : columns) recordLength += static_cast<uint32_t>(c.length);
  // Two columns give 32 + 64 + 1 = 97.
  uint32_t headerLength = 32 + 32 * static_cast<uint32_t>(columns.size()) + 1;

  std::string out(32, '\0');
  out[0] = 0x03;
  out[1] = 124;
  out[2] = 12;
  out[3] = 12;
  PutWord(out, 4, static_cast<uint32_t>(rows.size()), 4);
  PutWord(out, 8, headerLength, 2);
  PutWord(out, 10, recordLength, 2);
  for (const DbfColumn& c : columns) {
    std::string d(32, '\0');
    d.replace(0, c.name.size(), c.name);
    d[11] = c.type;
    d[16] = static_cast<char>(c.length);
    d[17] = static_cast<char>(c.decimals);
    out += d;
  }
  out += '\x0D';
  for (const std::vector<std::string>& row : rows) {
    out += ' ';
    for (size_t i = 0; i < columns.size(); ++i) {
      std::string value = i < row.size() ? row[i] : "";
      size_t width = static_cast<size_t>(columns[i].length);
      // A longer value keeps its left part, cut to the column width.
      if (value.size() > width) value.resize(width);
      std::string pad(width - value.size(), ' ');
      out += columns[i].type == 'C' ? value + pad : pad + value;
    }
  }
  out += '\x1A';
  WriteFile(path, out);
}

}  // namespace testsupport
