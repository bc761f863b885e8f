/*
 * Reads tables back for tests in two ways. DumpTable runs python3 with dbfread and splits its
 * output into lines. TableRecordBytes slices the raw records out of the file using sizes from its
 * header. MissingDbfReader checks once whether the reader can be imported.
 */
#include "tests/support/table_dump.h"

#include <cstdint>
#include <sstream>

#include "tests/support/files.h"
#include "tests/support/program_run.h"

namespace testsupport {

namespace {

// Undecodable bytes are replaced rather than raising, so one bad byte does not empty the whole
// dump.
constexpr const char* DumpScript = R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding=sys.argv[2], char_decode_errors='replace')
print('|'.join('%s %s %d.%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))
for r in t:
    out = []
    for k, v in r.items():
        if isinstance(v, str):
            v = v.rstrip()
        out.append('%s=%s' % (k, v))
    print('|'.join(out))
)";

}  // namespace

std::vector<std::string> DumpTable(const std::string& path, const std::string& encoding) {
  RunOptions options;
  // The script goes in through -c, and the path and encoding arrive as sys.argv[1] and
  // sys.argv[2].
  options.argv = {"/usr/bin/python3", "-c", DumpScript, path, encoding};
  RunResult run = RunProgram(options);
  std::vector<std::string> lines;
  if (run.exitCode != 0) return lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The result is cached in a static, so python3 is probed only once per process.
std::string MissingDbfReader() {
  static const std::string missing = [] {
    RunOptions options;
    options.argv = {"/usr/bin/python3", "-c", "import dbfread"};
    return RunProgram(options).exitCode == 0 ? std::string()
                       : std::string("python3-dbfread is not installed (Debian package python3-dbfread)");
  }();
  return missing;
}

std::vector<std::string> TableRecordBytes(const std::string& path) {
  const std::string file = ReadFile(path);
  if (file.size() < 32) return {};
  auto word = [&](size_t at) { return static_cast<size_t>(static_cast<uint8_t>(file[at])) |
                                      static_cast<size_t>(static_cast<uint8_t>(file[at + 1])) << 8; };
  // The header words are little-endian, and offsets 4 and 6 form one 32-bit count. For example,
  // bytes 03 00 00 00 at offset 4 give 3.
  const size_t count = word(4) | word(6) << 16;
  const size_t headerLength = word(8);
  const size_t recordLength = word(10);
  // The bounds check comes before substr. For example, header 65, record length 11 and count 3
  // need at least 98 bytes; extra trailing bytes are allowed.
  if (recordLength == 0 || headerLength + count * recordLength > file.size()) return {};
  std::vector<std::string> records;
  for (size_t i = 0; i < count; ++i) records.push_back(file.substr(headerLength + i * recordLength, recordLength));
  return records;
}

}  // namespace testsupport
