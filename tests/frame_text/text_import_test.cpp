#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/frame_text/text_exchange_fixture.h"

namespace {

// A job's columns: an index, a name and a price.
const db4field_info JobFields[] = {
    {"PLU", 'N', 5, 0}, {"NAZOV", 'C', 14, 0}, {"CENA", 'N', 9, 2}, {nullptr, 0, 0, 0}};

class Import : public TextExchange {
 protected:
  // Imports JOB_P.TXT of the test's directory with the job's columns.
  db4table* Run(const std::string& text, const TextFileFormat& format = {}) {
    Write("JOB_P.TXT", text);
    name = Path("JOB_P");
    return ImportTextFile(name, JobFields, format);
  }
  std::string name;
};

TextFileFormat NoHeader() {
  TextFileFormat format;
  format.header = false;
  return format;
}

struct SelectionCase {
  const char* label;
  const char* text;
  bool header;
  const char* fields;
  std::vector<std::string> records;
};

TEST_F(Import, HeaderChoosesAndOrdersTheFields) {
  const SelectionCase cases[] = {
      {"reversed pair", "NAZOV\tPLU\r\nChlieb\t12\r\n", true, "NAZOV C 14.0|PLU N 5.0", {"Chlieb        |   12"}},
      {"names in any case", "nazov\tPlu\nChlieb\t12\n", true, "NAZOV C 14.0|PLU N 5.0", {"Chlieb        |   12"}},
      // The column of a name that matches no field is skipped.
      {"unknown name last", "PLU\tNAZOV\tINE\n12\tChlieb\tx\n", true, "PLU N 5.0|NAZOV C 14.0",
       {"   12|Chlieb        "}},
      {"unknown name first", "INE\tNAZOV\n12\tChlieb\n", true, "NAZOV C 14.0", {"Chlieb        "}},
      // Past the header's columns the last one takes the rest of the line.
      {"more columns than names", "PLU\tNAZOV\n12\tChlieb\tx\n", true, "PLU N 5.0|NAZOV C 14.0",
       {"   12|Chlieb\tx      "}},
      {"no name matches", "A\tB\n12\tChlieb\t1.5\n", true, "PLU N 5.0|NAZOV C 14.0|CENA N 9.2",
       {"   12|Chlieb        |     1.50"}},
      {"no header", "12\tChlieb\t1.5\n", false, "PLU N 5.0|NAZOV C 14.0|CENA N 9.2",
       {"   12|Chlieb        |     1.50"}},
  };
  for (const SelectionCase& c : cases) {
    TextFileFormat format;
    format.header = c.header;
    db4table* table = Run(c.text, format);
    ASSERT_NE(table, nullptr) << c.label;
    EXPECT_EQ(name, Path("JOB_P.TMP")) << c.label;
    EXPECT_EQ(Fields(table), c.fields) << c.label;
    EXPECT_EQ(Records(table), c.records) << c.label;
    EXPECT_EQ(JobStatus, 0) << c.label;
    tbl4close(table);
  }
}

// A PLU list's columns, as both programs have them.
const db4field_info PluFields[] = {{"PLU", 'N', 5, 0},     {"EAN_KOD", 'N', 13, 0},  {"NAZOV", 'C', 18, 0},
                                   {"PER_DPH", 'N', 5, 2}, {"PC_S_DPH", 'N', 11, 2}, {nullptr, 0, 0, 0}};

struct ColumnCase {
  const char* label;
  std::string text;
  bool header;
  const char* fields;
  std::vector<std::string> records;
};

TEST_F(Import, ColumnsLandOnTheirOwnFields) {
  const ColumnCase cases[] = {
      // A spreadsheet's "CSV UTF-8": the mark in front of the first name.
      {"byte-order mark", "\xEF\xBB\xBFPER_DPH\tNAZOV\tPC_S_DPH\tEAN_KOD\r\n10.0\tMlieko\t1.20\t1203\r\n", true,
       "PER_DPH N 5.2|NAZOV C 18.0|PC_S_DPH N 11.2|EAN_KOD N 13.0",
       {"10.00|Mlieko            |       1.20|         1203"}},
      {"unknown names between", "NAZOV\tPOZNAMKA\tPC_S_DPH\tKOD\tPLU\nMlieko\tnova\t1.20\t9\t2\n", true,
       "NAZOV C 18.0|PC_S_DPH N 11.2|PLU N 5.0", {"Mlieko            |       1.20|    2"}},
      {"byte-order mark and unknown name", "\xEF\xBB\xBFINE\tPLU\tNAZOV\nx\t3\tChlieb\n", true,
       "PLU N 5.0|NAZOV C 18.0", {"    3|Chlieb            "}},
      {"byte-order mark without a header", "\xEF\xBB\xBF" "4\t1203\tRozok\n", false,
       "PLU N 5.0|EAN_KOD N 13.0|NAZOV C 18.0|PER_DPH N 5.2|PC_S_DPH N 11.2",
       {"    4|         1203|Rozok             | 0.00|       0.00"}},
      {"byte-order mark alone", "\xEF\xBB\xBF", false,
       "PLU N 5.0|EAN_KOD N 13.0|NAZOV C 18.0|PER_DPH N 5.2|PC_S_DPH N 11.2", {}},
      // Only at the start of the file is it a mark.
      {"the bytes later", "NAZOV\tPLU\n\xEF\xBB\xBFMed\t5\n", true, "NAZOV C 18.0|PLU N 5.0",
       {"\xEF\xBB\xBFMed            |    5"}},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.label);
    TextFileFormat format;
    format.header = c.header;
    Write("PLU.TXT", c.text);
    name = Path("PLU");
    db4table* table = ImportTextFile(name, PluFields, format);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Fields(table), c.fields);
    EXPECT_EQ(Records(table), c.records);
    EXPECT_EQ(JobStatus, 0);
    EXPECT_EQ(Reports(), std::vector<std::string>{});
    tbl4close(table);
  }
}

struct NumberCase {
  const char* label;
  bool commaDecimals;
  std::string text;    // CENA's column
  const char* stored;  // CENA as stored, or null when the import ends
  std::string report;  // -440's text then
};

// A whole-number column takes no fraction but zeros: rounded, PLU 1.5
// would go to the register as PLU 2.
TEST_F(Import, FractionOfAWholeNumberEndsTheImport) {
  db4table* table = Run("6\tZ\t3\n7.000\tA\t3\n1.5\tB\t2\n", NoHeader());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(JobStatus, -440);
  EXPECT_EQ(Reports(), std::vector<std::string>{"-440 Preplnenie pri vyhodnocovani vyrazu: PLU;1.5"});
  TableContext.error_code = 0;
  EXPECT_EQ(Records(table), (std::vector<std::string>{"    6|Z             |     3.00", "    7|A             |     3.00",
                                                      "    7|A             |     3.00"}));
}

TEST_F(Import, NumberTextIsReadWholeOrEndsTheImport) {
  const NumberCase cases[] = {
      // Blanks and no-break spaces between digits are thousands separators.
      {"blank between thousands", true, "1 234,50", "  1234.50", ""},
      {"blanks between digits", false, "12  345", " 12345.00", ""},
      {"no-break space", true, "1\xA0" "234,50", "  1234.50", ""},
      {"no-break space of UTF-8", true, "1\xC2\xA0" "234,50", "  1234.50", ""},
      {"no-break spaces mixed", true, "1\xC2\xA0\xA0 234,50", "  1234.50", ""},
      {"blanks around", true, "\" 1 234,50 \"", "  1234.50", ""},
      {"thousands commas", false, "1,234.50", "  1234.50", ""},
      {"plus sign", false, "+1.20", "     1.20", ""},
      {"minus sign", false, "-0.59", "    -0.59", ""},
      {"no digit before the point", false, ".5", "     0.50", ""},
      {"no digit after the point", false, "5.", "     5.00", ""},
      {"empty", false, "", "     0.00", ""},
      {"zero decimals beyond the column's", false, "1.2500", "     1.25", ""},
      {"more digits than a number text is read by", false,
       "0000000000000000000000000000000000000000000000000000150", "   150.00", ""},
      {"blanks only", false, "\"   \"", "     0.00", ""},
      // Read in part each would be another number.
      {"exponent", false, "1.5e1", nullptr, "CENA;1.5e1"},
      {"exponent of a spreadsheet", true, "1,5E+2", nullptr, "CENA;1.5E+2"},
      {"currency after it", true, "12,50 EUR", nullptr, "CENA;12.50 EUR"},
      {"two points", false, "1.2.3", nullptr, "CENA;1.2.3"},
      // Rounded to the column's two decimals it would be another number.
      {"a decimal beyond the column's", false, "1.255", nullptr, "CENA;1.255"},
      {"a decimal far beyond the column's", true, "1,2000001", nullptr, "CENA;1.2000001"},
      {"comma without comma decimals", false, "1,2", "    12.00", ""},
      {"blank before the point", false, "1 .50", nullptr, "CENA;1 .50"},
      {"blank after the sign", false, "- 12", nullptr, "CENA;- 12"},
      {"sign after it", false, "12-", nullptr, "CENA;12-"},
      {"two signs", false, "+-1", nullptr, "CENA;+-1"},
      {"sign alone", false, "-", nullptr, "CENA;-"},
      {"point alone", false, ".", nullptr, "CENA;."},
      {"marks of a value that did not fit", false, "*********", nullptr, "CENA;*********"},
      {"letters", false, "abc", nullptr, "CENA;abc"},
      {"no-break space in front", false, "\xA0" "12", nullptr, "CENA;\xA0" "12"},
      {"Latin capital A with circumflex of code page 1250", false, "1\xC2" "2", nullptr, "CENA;1\xC2" "2"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.label);
    Reports().clear();
    TableContext.error_code = 0;
    JobStatus = 0;
    db4close_all(&TableContext);
    TextFileFormat format = NoHeader();
    format.commaDecimals = c.commaDecimals;
    db4table* table = Run("6\tZ\t3\n7\tA\t" + c.text + "\n8\tB\t2\n", format);
    ASSERT_NE(table, nullptr);
    if (c.stored != nullptr) {
      EXPECT_EQ(JobStatus, 0);
      EXPECT_EQ(Reports(), std::vector<std::string>{});
      EXPECT_EQ(Records(table), (std::vector<std::string>{"    6|Z             |     3.00",
                                                          "    7|A             |" + std::string(c.stored),
                                                          "    8|B             |     2.00"}));
      continue;
    }
    EXPECT_EQ(JobStatus, -440);
    EXPECT_EQ(Reports(), std::vector<std::string>{"-440 Preplnenie pri vyhodnocovani vyrazu: " + c.report});
    TableContext.error_code = 0;
    // The record goes in with what was stored before the number: its price
    // is the one of the record before, and the import stops.
    EXPECT_EQ(Records(table), (std::vector<std::string>{"    6|Z             |     3.00",
                                                        "    7|A             |     3.00"}));
  }
}

TEST_F(Import, ShortLinesLeaveBlanksAndZeros) {
  db4table* table = Run("12\n\n\r\n13\tRozok\n14\tMlieko\t0.59\n", NoHeader());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Records(table), (std::vector<std::string>{"   12|              |     0.00",
                                                      "   13|Rozok         |     0.00",
                                                      "   14|Mlieko        |     0.59"}));
  EXPECT_TRUE(std::filesystem::exists(Path("JOB_P.TMP")));
}

TEST_F(Import, CommaDecimalsAndThousandsSeparators) {
  TextFileFormat format = NoHeader();
  format.commaDecimals = true;
  db4table* table = Run("1\tA\t1.234,50\n2\tB\t\"12,5\"\n", format);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Records(table), (std::vector<std::string>{"    1|A             |  1234.50",
                                                      "    2|B             |    12.50"}));
}

TEST_F(Import, CommaSeparatorWithCommaDecimalsNeedsTheQuotes) {
  TextFileFormat format = NoHeader();
  format.separator = ',';
  format.commaDecimals = true;
  db4table* table = Run("1,\"Say \"\"hi\"\"\",\"12,50\"\n", format);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Records(table), (std::vector<std::string>{"    1|Say \"hi\"      |    12.50"}));
}

TEST_F(Import, NumberThatDoesNotFitEndsTheImportAfterItsRecord) {
  // 123456 in five places: the record goes in with what was stored, the
  // name after it is the one of the record before, and the import stops.
  db4table* table = Run("1\tPrvy\t1.00\n123456\tDruhy\t2.00\n3\tTreti\t3.00\n", NoHeader());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(JobStatus, -440);
  EXPECT_EQ(TableContext.error_code, -440);
  EXPECT_EQ(LastReport(), "-440 Preplnenie pri vyhodnocovani vyrazu: PLU;123456");
  TableContext.error_code = 0;
  EXPECT_EQ(Records(table), (std::vector<std::string>{"    1|Prvy          |     1.00",
                                                      "*****|Prvy          |     1.00"}));
}

TEST_F(Import, NumberReportedAsItWasRead) {
  // The decimal comma exchanged and the thousands separators gone.
  TextFileFormat format = NoHeader();
  format.commaDecimals = true;
  Run("1\tA\t1.234.567,00\n", format);
  EXPECT_EQ(JobStatus, -440);
  EXPECT_EQ(LastReport(), "-440 Preplnenie pri vyhodnocovani vyrazu: CENA;1234567.00");
  // Without comma decimals the commas still go.
  TableContext.error_code = 0;
  JobStatus = 0;
  db4close_all(&TableContext);
  Run("1\tA\t1,234,567.00\n", NoHeader());
  EXPECT_EQ(LastReport(), "-440 Preplnenie pri vyhodnocovani vyrazu: CENA;1234567.00");
}

TEST_F(Import, MissingFileIsReportedWithItsName) {
  name = Path("JOB_X");
  EXPECT_EQ(ImportTextFile(name, JobFields, TextFileFormat{}), nullptr);
  EXPECT_EQ(TableContext.error_code, -60);
  EXPECT_EQ(LastReport(), "-60 Otvaranie suboru: " + Path("JOB_X.TXT"));
  EXPECT_FALSE(std::filesystem::exists(Path("JOB_X.TMP")));
}

// A temporary table that would be the text file itself (a link under its
// name) is not made: the text file stays as it is.
struct OwnTextCase {
  const char* label;
  const char* base;  // the table's name
  const char* text;  // the text file the import reads
  const char* link;  // a link to it under the temporary table's name
};

TEST_F(Import, TextFileIsNeverWrittenOver) {
  const OwnTextCase cases[] = {
      {"the temporary name", "JOB_P", "JOB_P.TXT", "JOB_P.TMP"},
      {"the name the table library makes", "job_p", "job_p.TXT", "JOB_P.TMP"},
  };
  // Its last line ends an import that gets under way: a table made over the
  // file could not go on reading back its own records.
  const std::string text = "PLU\tNAZOV\r\n1\tChlieb\r\n123456\tRozok\r\n";
  for (const OwnTextCase& c : cases) {
    SCOPED_TRACE(c.label);
    Reports().clear();
    TableContext.error_code = 0;
    Write(c.text, text);
    std::filesystem::create_symlink(Path(c.text), Path(c.link));
    name = Path(c.base);
    EXPECT_EQ(ImportTextFile(name, JobFields, TextFileFormat{}), nullptr);
    EXPECT_EQ(TableContext.error_code, -20);
    EXPECT_EQ(Reports(),
              std::vector<std::string>{"-20 Zakladanie suboru: " + Path(c.link) + ";je to textovy subor ulohy"});
    EXPECT_EQ(Read(c.text), text);
    db4close_all(&TableContext);
    std::filesystem::remove(Path(c.text));
    std::filesystem::remove(Path(c.link));
  }
}

TEST_F(Import, EmptyFileGivesAnEmptyTableOfEveryField) {
  db4table* table = Run("");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Fields(table), "PLU N 5.0|NAZOV C 14.0|CENA N 9.2");
  EXPECT_EQ(tbl4record_count(table), 0);
}

TEST_F(Import, LinesUpToTheLimitAreWholeAndALongerOneStops) {
  const std::string longest(65535 - 2, 'x');
  const std::string tooLong(65536 - 2, 'y');
  db4table* table = Run("1\t" + longest + "\n\n2\t" + tooLong + "\n3\tz\n", NoHeader());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(JobStatus, -230);
  EXPECT_EQ(LastReport(), "-230 Dlzka vety je velmi velka: " + Path("JOB_P.TXT") + ";riadok 3");
  TableContext.error_code = 0;
  // Only the line that fitted is stored; nothing of the long one.
  EXPECT_EQ(Records(table), (std::vector<std::string>{"    1|xxxxxxxxxxxxxx|     0.00"}));
}

TEST_F(Import, LongerLinesThanTheOldBufferAreRead) {
  // Past 256 characters the field after the long text still arrives.
  TextFileFormat format;
  db4table* table = Run("NAZOV\tPLU\n" + std::string(3000, 'n') + "\t7\n", format);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(JobStatus, 0);
  EXPECT_EQ(Records(table), (std::vector<std::string>{"nnnnnnnnnnnnnn|    7"}));
}

TEST_F(Import, HeaderOfMoreThanSixtyFourNamesIsRefused) {
  std::string header;
  for (int i = 1; i <= 65; ++i) header += (i > 1 ? "\t" : "") + std::string(i == 1 ? "PLU" : "X");
  EXPECT_EQ(Run(header + "\n1\n"), nullptr);
  EXPECT_EQ(TableContext.error_code, -230);
  EXPECT_EQ(LastReport(), "-230 Dlzka vety je velmi velka: " + Path("JOB_P.TXT") +
                             ";riadok 1;viac ako 64 mien poli");
  EXPECT_FALSE(std::filesystem::exists(Path("JOB_P.TMP")));
}

TEST_F(Import, HeaderOfSixtyFourMatchingNames) {
  std::vector<std::string> names;
  std::vector<db4field_info> fields;
  for (int i = 1; i <= 64; ++i) names.push_back("F" + std::to_string(i));
  for (const std::string& n : names) fields.push_back({n.c_str(), 'C', 3, 0});
  fields.push_back({nullptr, 0, 0, 0});
  std::string header, record;
  for (int i = 64; i >= 1; --i) {
    header += "F" + std::to_string(i) + (i > 1 ? "\t" : "\n");
    record += std::to_string(i) + (i > 1 ? "\t" : "\n");
  }
  Write("WIDE.TXT", header + record);
  name = Path("WIDE");
  db4table* table = ImportTextFile(name, fields.data(), TextFileFormat{});
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(tbl4field_count(table), 64);
  EXPECT_STREQ(fld4name(tbl4field_at(table, 1)), "F64");
  EXPECT_STREQ(fld4name(tbl4field_at(table, 64)), "F1");
  tbl4first(table);
  EXPECT_STREQ(fld4get_text(tbl4field_at(table, 1)), "64 ");
  EXPECT_STREQ(fld4get_text(tbl4field_at(table, 64)), "1  ");
}

TEST_F(Import, AbortRequestStopsAtTheNextLine) {
  // The status is looked at before each line: a job that is already ending
  // takes none.
  JobStatus = 216;
  db4table* table = Run("1\tA\n2\tB\n", NoHeader());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(JobStatus, 216);
  EXPECT_EQ(tbl4record_count(table), 0);
}

}  // namespace
