/*
 * Exercises ExportTextFile on tables built by the TextExchange fixture. Run creates JOB_P.DBF,
 * exports it and returns the bytes of JOB_P.TXT, keeping the export's result: 1 on success, 0 on
 * failure. Cases cover separators, header, trimming and decimal comma. They also cover write
 * failures, injected by swapping pwrite in the context's io table, and a target that is a device,
 * an overlong line or the table file itself; each failure leaves a library error code and one
 * report line. A round trip through ImportTextFile closes the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbf/io4.h"
#include "tests/frame_text/text_exchange_fixture.h"
#include "tests/support/failing_io.h"

namespace {

// A 5-wide integer, a 14-character text and a 9-wide number with 2 decimals. The untrimmed case
// shows these widths as right-aligned numbers and space-padded text.
const std::vector<db4field_info> Columns = {{"PLU", 'N', 5, 0}, {"NAZOV", 'C', 14, 0}, {"CENA", 'N', 9, 2}};

const std::vector<std::vector<std::string>> Goods = {
    {"1", "Chlieb", "12.50"},
    {"2", "Say \"hi\"", "-0.59"},
    {"3", "a;b", "1234.00"},
};

class Export : public TextExchange {
 protected:
  // Exports a table of Goods named JOB_P.DBF; the text file's bytes.
  std::string Run(const TextFileFormat& format, const std::vector<std::vector<std::string>>& rows = Goods) {
    db4table* table = MakeTable("JOB_P.DBF", Columns, rows);
    // "no table" matches no expected text, so a failed create shows up as a mismatch.
    if (table == nullptr) return "no table";
    result = ExportTextFile(Path("JOB_P.DBF"), table, format);
    return Read("JOB_P.TXT");
  }
  int result = -1;
};

struct FormatCase {
  const char* label;
  char separator;
  bool header;
  bool trim;
  bool commaDecimals;
  const char* text;
};

// Across these formats, a text holding a double quote or ';' is quoted with inner quotes doubled,
// even when ';' is not the separator. A number is quoted only when its decimal comma equals the
// separator. Untrimmed, the quotes wrap the padded value.
TEST_F(Export, Formats) {
  const FormatCase cases[] = {
      {"defaults", '\t', true, true, false,
       "PLU\tNAZOV\tCENA\r\n1\tChlieb\t12.50\r\n2\t\"Say \"\"hi\"\"\"\t-0.59\r\n3\t\"a;b\"\t1234.00\r\n"},
      {"no header", '\t', false, true, false,
       "1\tChlieb\t12.50\r\n2\t\"Say \"\"hi\"\"\"\t-0.59\r\n3\t\"a;b\"\t1234.00\r\n"},
      {"untrimmed", '\t', false, false, false,
       "    1\tChlieb        \t    12.50\r\n    2\t\"Say \"\"hi\"\"      \"\t    -0.59\r\n"
       "    3\t\"a;b           \"\t  1234.00\r\n"},
      {"comma decimals", '\t', false, true, true,
       "1\tChlieb\t12,50\r\n2\t\"Say \"\"hi\"\"\"\t-0,59\r\n3\t\"a;b\"\t1234,00\r\n"},
      {"comma separator", ',', true, true, true,
       "PLU,NAZOV,CENA\r\n1,Chlieb,\"12,50\"\r\n2,\"Say \"\"hi\"\"\",\"-0,59\"\r\n3,\"a;b\",\"1234,00\"\r\n"},
      {"semicolon separator", ';', true, true, false,
       "PLU;NAZOV;CENA\r\n1;Chlieb;12.50\r\n2;\"Say \"\"hi\"\"\";-0.59\r\n3;\"a;b\";1234.00\r\n"},
  };
  for (const FormatCase& c : cases) {
    TextFileFormat format;
    format.separator = c.separator;
    format.header = c.header;
    format.trim = c.trim;
    format.commaDecimals = c.commaDecimals;
    EXPECT_EQ(Run(format), c.text) << c.label;
    EXPECT_EQ(result, 1) << c.label;
    // Closes the table so the next case can create JOB_P.DBF again.
    db4close_all(&TableContext);
  }
}

TEST_F(Export, EmptyTableGivesTheHeaderLineOnly) {
  // The default format writes a tab-separated header. With no records the export still writes that
  // header and returns 1.
  EXPECT_EQ(Run(TextFileFormat{}, {}), "PLU\tNAZOV\tCENA\r\n");
  EXPECT_EQ(result, 1);
}

TEST_F(Export, FileThatCannotBeMadeIsReported) {
  db4table* table = MakeTable("JOB_P.DBF", Columns, Goods);
  ASSERT_NE(table, nullptr);
  // A name without an extension gets .TXT, which the report shows. A missing directory fails with
  // -20 and the full path as the report's text.
  EXPECT_EQ(ExportTextFile(Path("missing/JOB_P"), table, TextFileFormat{}), 0);
  EXPECT_EQ(TableContext.error_code, -20);
  EXPECT_EQ(LastReport(), "-20 Zakladanie suboru: " + Path("missing/JOB_P.TXT"));
}

TEST_F(Export, ShortWriteIsReported) {
  db4table* table = MakeTable("JOB_P.DBF", Columns, Goods);
  ASSERT_NE(table, nullptr);
  // A copy of the POSIX table with only pwrite swapped. TableContext.io is set back to null before
  // the checks, so nothing after the export writes through the failing function.
  db4io io = io4posix;
  io.pwrite = testsupport::DiskFull;
  TableContext.io = &io;
  const int done = ExportTextFile(Path("JOB_P"), table, TextFileFormat{});
  TableContext.io = nullptr;
  EXPECT_EQ(done, 0);
  EXPECT_EQ(TableContext.error_code, -120);
  // Unlike a create failure, the write failure's report carries no file name.
  EXPECT_EQ(LastReport(), "-120 Zapisovanie do suboru: ");
}

// A device takes the records nowhere (and a FIFO could hold the open up):
// only a regular file is made.
TEST_F(Export, DeviceIsNoTextFile) {
  // JOB_P.TXT resolves to a device; the export refuses it with -20 and a single report.
  std::filesystem::create_symlink("/dev/null", Path("JOB_P.TXT"));
  db4table* table = MakeTable("JOB_P.DBF", Columns, Goods);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(ExportTextFile(Path("JOB_P"), table, TextFileFormat{}), 0);
  EXPECT_EQ(TableContext.error_code, -20);
  EXPECT_EQ(Reports(), std::vector<std::string>{"-20 Zakladanie suboru: " + Path("JOB_P.TXT")});
}

TEST_F(Export, ShortWriteStopsAtItsLine) {
  db4table* table = MakeTable("JOB_P.DBF", Columns, Goods);
  ASSERT_NE(table, nullptr);
  // Room for the header, the first record and eight bytes of the second.
  db4io io = io4posix;
  // The header and the first record are 16 bytes each, so 40 leaves exactly the 8 bytes of the
  // second line shown below.
  io.pwrite = testsupport::DiskOf<40>;
  TableContext.io = &io;
  const int done = ExportTextFile(Path("JOB_P"), table, TextFileFormat{});
  TableContext.io = nullptr;
  EXPECT_EQ(done, 0);
  EXPECT_EQ(TableContext.error_code, -120);
  EXPECT_EQ(Reports(), std::vector<std::string>{"-120 Zapisovanie do suboru: "});
  // The partial bytes stay in the file after the failure.
  EXPECT_EQ(Read("JOB_P.TXT"), "PLU\tNAZOV\tCENA\r\n1\tChlieb\t12.50\r\n2\t\"Say \"");
}

TEST_F(Export, RecordLongerThanALineCanHoldIsRefused) {
  // 255 quoted fields of 254 double quotes pass the line limit.
  std::vector<std::string> names;
  std::vector<db4field_info> fields;
  for (int i = 1; i <= 255; ++i) names.push_back("F" + std::to_string(i));
  // fields keeps c_str pointers into names, which is complete before this loop, so no reallocation
  // moves them.
  for (const std::string& n : names) fields.push_back({n.c_str(), 'C', 254, 0});
  std::vector<std::string> row(255, std::string(254, '"'));
  db4table* table = MakeTable("WIDE.DBF", fields, {row});
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(ExportTextFile(Path("WIDE"), table, TextFileFormat{}), 0);
  EXPECT_EQ(TableContext.error_code, -230);
  // The report names the text file and the first record as "veta 1", with code -230.
  EXPECT_EQ(LastReport(), "-230 Dlzka vety je velmi velka: " + Path("WIDE.TXT") + ";veta 1");
}

// The text file is the open table itself, by whatever name: the table is
// not written over and keeps its records.
struct OwnTableCase {
  const char* label;
  const char* table;
  const char* link;      // made as a link to the table, when not null
  const char* exported;  // the name handed to the export, in the directory
  const char* shown;     // the text file the report names, in the directory
};

// The table is created as JOB_P.TXT and exported under that name or as "./JOB_P", or JOB_P.TXT is
// a link to JOB_P.DBF. Each time the export fails with -20, the report adds ";je to tabulka
// ulohy", and the three records survive.
TEST_F(Export, TableItselfIsNeverWrittenOver) {
  const OwnTableCase cases[] = {
      {"the table's own name", "JOB_P.TXT", nullptr, "JOB_P.TXT", "JOB_P.TXT"},
      {"another path to it", "JOB_P.TXT", nullptr, "./JOB_P", "./JOB_P.TXT"},
      {"a link to it", "JOB_P.DBF", "JOB_P.TXT", "JOB_P.DBF", "JOB_P.TXT"},
  };
  for (const OwnTableCase& c : cases) {
    SCOPED_TRACE(c.label);
    Reports().clear();
    TableContext.error_code = 0;
    // Clears the previous case's table or link; create_symlink would fail on an existing name.
    std::filesystem::remove(Path("JOB_P.TXT"));
    db4table* table = MakeTable(c.table, Columns, Goods);
    ASSERT_NE(table, nullptr);
    if (c.link) std::filesystem::create_symlink(Path(c.table), Path(c.link));
    EXPECT_EQ(ExportTextFile(Path(c.exported), table, TextFileFormat{}), 0);
    EXPECT_EQ(TableContext.error_code, -20);
    EXPECT_EQ(Reports(), std::vector<std::string>{"-20 Zakladanie suboru: " + Path(c.shown) + ";je to tabulka ulohy"});
    TableContext.error_code = 0;
    // Close and reopen, so Records reads what is on disk.
    db4close_all(&TableContext);
    db4table* kept = tbl4open(&TableContext, Path(c.table).c_str());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(Records(kept), (std::vector<std::string>{"    1|Chlieb        |    12.50",
                                                       "    2|Say \"hi\"      |    -0.59",
                                                       "    3|a;b           |  1234.00"}));
    db4close_all(&TableContext);
  }
}

// Export, then import with the same columns: the same table bytes, but for
// the date of the header.
struct RoundTripCase {
  const char* label;
  char separator;
  bool header;
  bool commaDecimals;
};

TEST_F(Export, RoundTripGivesTheSameTableBytes) {
  // Adds an empty name, a text with a comma, the widest values of both numbers, 1250 letters and
  // quotes at both ends of a text.
  const std::vector<std::vector<std::string>> rows = {
      {"1", "Chlieb", "12.50"},  {"2", "Say \"hi\"", "-0.59"}, {"3", "a;b", "1234.00"},
      {"4", "", "0.00"},         {"5", "x,y", "-99999.99"},    {"99999", "\xC8\x61j \xE8\x65rn\xFD", "0.01"},
      {"6", "\"quoted\" twice \"", "3.00"},
  };
  const RoundTripCase cases[] = {
      {"tab", '\t', true, false},
      {"tab without header", '\t', false, false},
      {"semicolon", ';', true, false},
      {"comma with comma decimals", ',', true, true},
  };
  // ImportTextFile takes a field array ended by a null name, so the end marker is added once
  // before the loop.
  std::vector<db4field_info> list = Columns;
  list.push_back({nullptr, 0, 0, 0});
  for (const RoundTripCase& c : cases) {
    TextFileFormat format;
    format.separator = c.separator;
    format.header = c.header;
    format.commaDecimals = c.commaDecimals;
    db4table* table = MakeTable("JOB_P.DBF", Columns, rows);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(ExportTextFile(Path("JOB_P.DBF"), table, format), 1) << c.label;
    std::string name = Path("JOB_P");
    // Importing JOB_P reads JOB_P.TXT and builds JOB_P.TMP, which is compared below with the
    // exported table.
    db4table* copy = ImportTextFile(name, list.data(), format);
    ASSERT_NE(copy, nullptr) << c.label;
    EXPECT_EQ(JobStatus, 0) << c.label;
    db4close_all(&TableContext);
    std::string original = Read("JOB_P.DBF");
    std::string imported = Read("JOB_P.TMP");
    // Bytes 1 to 3 are skipped; byte 0 and everything from byte 4 on must match.
    ASSERT_GT(original.size(), 4u);
    ASSERT_EQ(imported.size(), original.size()) << c.label;
    EXPECT_EQ(imported.substr(4), original.substr(4)) << c.label;
    EXPECT_EQ(imported[0], original[0]) << c.label;
  }
}

}  // namespace
