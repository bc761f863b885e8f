/*
 * Writes a four-record table of six field types through the field setters in the fixture's SetUp.
 * It then runs the Python dbfread module and the dbfdump tool on the file and compares what each
 * prints with text built from the same rows array. Each test skips itself when its tool is not
 * installed. RunTool runs a program to its end and gives back its output streams and exit code.
 * The rows cover a negative price, an empty name, a leap day, a missing date and code page 1250
 * letters, so the expected text tests padding, sign, dates and byte-for-byte names.
 */
#include "tests/dbf/table_fixture.h"
#include "tests/support/program_run.h"
#include <cstdio>
#include <filesystem>
#include <sstream>

// Tables written here must read the same in other software: a Python reader
// and a C library's dump tool, both from Debian.

namespace {

struct Row {
  int32_t plu;
  const char* name;
  double price;
  int32_t vat;
  int year, month, day;  // year 0: no date
  char active;
};

const Row rows[] = {
    {1, "Chlieb", 1.29, 1, 2011, 12, 12, 'T'},
    {2, "Čučoriedky ľadové", -0.5, 2, 0, 0, 0, 'F'},
    {123456, "", 99999.99, 0, 2000, 2, 29, 'T'},
    {0, "ŽĽČŤ šťavnaté", 0, 3, 1999, 12, 31, 'F'},
};

const db4field_info layout[] = {{"PLU", 'N', 6, 0},   {"NAZOV", 'C', 20, 0}, {"CENA", 'N', 10, 2},
                                {"DPH", 'N', 1, 0},   {"DATUM", 'D', 8, 0},  {"AKTIVNY", 'L', 1, 0},
                                {nullptr, 0, 0, 0}};

// What a tool writes to standard output, run to its end.
testsupport::RunResult RunTool(const std::vector<std::string>& argv) {
  testsupport::RunOptions options;
  options.argv = argv;
  return testsupport::RunProgram(options);
}

std::string DateText(const Row& r, const char* format) {
  // A row with no date expects an empty value from both readers.
  if (r.year == 0) return "";
  char text[16];
  std::snprintf(text, sizeof text, format, r.year, r.month, r.day);
  return text;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

class DbfOutsideReaders : public DbfTable {
 protected:
  void SetUp() override {
    DbfTable::SetUp();
    db4table* table = tbl4create(&context, Path("job_p").c_str(), layout, nullptr);
    ASSERT_NE(table, nullptr);
    for (const Row& r : rows) {
      // Each row is appended as a blank record and then filled field by field.
      tbl4append_blank(table);
      fld4put_long(tbl4field_at(table, 1), r.plu);
      fld4put_text(tbl4field_at(table, 2), r.name);
      fld4put_double(tbl4field_at(table, 3), r.price);
      fld4put_long(tbl4field_at(table, 4), r.vat);
      // For a row with no date, the eight blanks also go through day4from_ccyymmdd, and its result
      // is put in the date field.
      char date[9] = "        ";
      if (r.year) std::snprintf(date, sizeof date, "%04d%02d%02d", r.year, r.month, r.day);
      fld4put_day_or_long(tbl4field_at(table, 5), day4from_ccyymmdd(date));
      // AKTIVNY takes the single char as one byte of text, since it is not a nul-terminated
      // string.
      fld4put_text_n(tbl4field_at(table, 6), &r.active, 1);
    }
    ASSERT_EQ(tbl4close(table), 0);
    // Created as "job_p", the table is stored on disk under the upper-case name.
    file = Path("JOB_P.DBF");
  }
  std::string file;
};

}  // namespace

TEST_F(DbfOutsideReaders, PythonReaderSeesTheSameRecords) {
  const testsupport::RunResult probe = RunTool({"/usr/bin/python3", "-c", "import dbfread"});
  // The probe must exit 0 and print nothing, so an import error also leads to the skip.
  if (probe.exitCode != 0 || !probe.out.empty() || !probe.err.empty()) {
    GTEST_SKIP() << "python3-dbfread is not installed (Debian package python3-dbfread)";
  }
  // Values are written back in code page 1250 so that they compare with the
  // literals here byte for byte.
  const std::string script = R"(
import sys, datetime, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1250', char_decode_errors='strict')
out = [str(len(t)), ','.join(t.field_names)]
def text(v):
    if v is None: return ''
    if isinstance(v, bool): return 'T' if v else 'F'
    if isinstance(v, float): return '%.2f' % v
    if isinstance(v, datetime.date): return v.isoformat()
    return str(v)
for r in t:
    out.append('|'.join(text(v) for v in r.values()))
sys.stdout.buffer.write('\n'.join(out).encode('cp1250'))
)";
  const std::string script_path = Path("read.py");
  WriteBytes(script_path, std::vector<uint8_t>(script.begin(), script.end()));
  const std::string got = RunTool({"/usr/bin/python3", script_path, file}).out;

  std::ostringstream want;
  // The expected output is the record count, the field names as created, then one line per row.
  // Prices have two decimals, dates are in ISO form and the logical is T or F, matching what the
  // script prints.
  want << std::size(rows) << "\nPLU,NAZOV,CENA,DPH,DATUM,AKTIVNY";
  for (const Row& r : rows) {
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", r.price);
    want << "\n" << r.plu << "|" << r.name << "|" << price << "|" << r.vat << "|"
         << DateText(r, "%04d-%02d-%02d") << "|" << r.active;
  }
  EXPECT_EQ(got, want.str());
}

TEST_F(DbfOutsideReaders, DumpToolSeesTheSameRecords) {
  if (!std::filesystem::exists("/usr/bin/dbfdump")) GTEST_SKIP() << "dbfdump is not installed (Debian package shapelib)";
  // One line per field: "NAME: value"; the values raw, as stored.
  const std::string got = RunTool({"/usr/bin/dbfdump", "-m", "-r", file}).out;
  std::istringstream lines(got);
  std::vector<std::vector<std::string>> records;
  std::string line;
  while (std::getline(lines, line)) {
    // A line starting with "Record:" opens a new record; rfind at position 0 tests only for that
    // prefix.
    if (line.rfind("Record:", 0) == 0) {
      records.emplace_back();
      continue;
    }
    const auto colon = line.find(':');
    // Lines without a colon, and any before the first record, are ignored. The value is what
    // follows the first colon, so a colon inside a value is kept.
    if (colon == std::string::npos || records.empty()) continue;
    records.back().push_back(Trimmed(line.substr(colon + 1)));
  }
  ASSERT_EQ(records.size(), std::size(rows)) << got;
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const Row& r = rows[i];
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", r.price);
    // These are the raw stored values with their padding trimmed. The price field holds two
    // decimals, so "%.2f" of the row's price matches it, and the date is the eight digits
    // CCYYMMDD.
    const std::vector<std::string> want = {std::to_string(r.plu),   r.name, price, std::to_string(r.vat),
                                           DateText(r, "%04d%02d%02d"), std::string(1, r.active)};
    EXPECT_EQ(records[i], want);
  }
}
