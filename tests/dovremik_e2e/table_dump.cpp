/*
 * Runs a short Python script through the shell to read a dBase table with the dbfread library, and
 * returns the script's output split into lines. The first line describes the fields and each later
 * line is one record. Quote wraps the script and each argument in single quotes for the shell
 * before popen starts the command.
 */
#include "tests/dovremik_e2e/table_dump.h"

#include <stdio.h>

#include <sstream>

namespace e2e {

namespace {

// Prints the fields as "name type length.decimals" joined by '|'. Then it prints each record as
// key=value pairs, with trailing blanks cut from text values. Bytes that cannot be decoded become
// replacement characters instead of stopping the dump.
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

std::string Quote(const std::string& s) {
  std::string q = "'";
  // Each embedded quote closes the quoted string, adds an escaped quote and reopens it, so it's
  // becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

std::vector<std::string> DumpTable(const std::string& path, const std::string& encoding) {
  std::string command = "/usr/bin/python3 -c " + Quote(DumpScript) + " " + Quote(path) + " " + Quote(encoding);
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  std::string all;
  char buf[4096];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, pipe)) > 0) all.append(buf, got);
  // A nonzero exit status yields an empty vector, just as a failed popen does, so partial output
  // from a failed script is not returned.
  if (pclose(pipe) != 0) return {};
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace e2e
