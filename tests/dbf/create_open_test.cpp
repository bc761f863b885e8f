/*
 * Exercises table creation and opening end to end: tables are made through tbl4create, their
 * written bytes are read back to check header, descriptors and end bytes, and files are then
 * damaged, renamed or lengthened to see what tbl4open, the field lookups and the context's error
 * code and reports make of them. Each test works in the DbfTable fixture's context and directory,
 * and many reset error_code and Reports() between cases so that each case checks only its own
 * outcome.
 */
#include "tests/dbf/table_fixture.h"
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>

namespace {

// The three date bytes of a fresh header: year modulo 100 (a tm_year of 105 gives 5), month
// counted from 1 because tm_mon starts at 0, and day.
std::vector<uint8_t> Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {static_cast<uint8_t>(local.tm_year % 100), static_cast<uint8_t>(local.tm_mon + 1),
          static_cast<uint8_t>(local.tm_mday)};
}

// Copies count bytes starting at from; the caller keeps from + count within the vector.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  return {bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count)};
}

// One character field 14 wide; the entry with a null name ends the list, as in each field list
// here.
const db4field_info one_name[] = {{"NAZOV", 'C', 14, 0}, {nullptr, 0, 0, 0}};

}  // namespace

TEST_F(DbfTable, CreatedFileHasHeaderDescriptorsAndEndBytes) {
  // The single field starts at offset 1, one byte after the record's start.
  db4table* table = tbl4create(&context, Path("job_p").c_str(), one_name, nullptr);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(tbl4field_count(table), 1);
  EXPECT_EQ(tbl4field_at(table, 1)->offset, 1);
  EXPECT_EQ(tbl4record_count(table), 0);
  EXPECT_STREQ(tbl4alias(table), "JOB_P");
  ASSERT_EQ(tbl4close(table), 0);

  // 66 bytes: a 32-byte header, one 32-byte descriptor, the 0x0D after the descriptors and the
  // 0x1A after the zero records.
  const auto bytes = ReadBytes(Path("JOB_P.DBF"));
  ASSERT_EQ(bytes.size(), 66u);
  EXPECT_EQ(bytes[0], 0x03);
  EXPECT_EQ(Slice(bytes, 1, 3), Today());
  // The four-byte record count, zero for a new table.
  EXPECT_EQ(Slice(bytes, 4, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  // Header length 65 (32 + 32 + 1) and record length 15 (1 + 14), each two bytes, low byte first.
  EXPECT_EQ(Slice(bytes, 8, 4), (std::vector<uint8_t>{65, 0, 15, 0}));
  EXPECT_EQ(Slice(bytes, 12, 20), std::vector<uint8_t>(20, 0));
  // A descriptor holds the name padded with zeros, the type at byte 11 and the width at byte 16.
  std::vector<uint8_t> descriptor(32, 0);
  const char name[] = "NAZOV";
  std::copy(name, name + 5, descriptor.begin());
  descriptor[11] = 'C';
  descriptor[16] = 14;
  EXPECT_EQ(Slice(bytes, 32, 32), descriptor);
  EXPECT_EQ(bytes[64], 0x0D);
  EXPECT_EQ(bytes[65], 0x1A);
}

TEST_F(DbfTable, DescriptorBytesByType) {
  struct Case {
    db4field_info info;
    const char* stored_name;
    uint8_t type, byte16, byte17;
    int length, decimals;  // as read back
  };
  // Names are upper-cased, lose trailing blanks and are cut to ten characters; a width of 300 does
  // not fit byte 16, so it is split as 0x2C + 0x01 * 256 = 300 over bytes 16 and 17.
  const Case cases[] = {
      {{"nazov ", 'c', 14, 0}, "NAZOV", 'C', 14, 0, 14, 0},
      {{"TEXT", 'C', 300, 0}, "TEXT", 'C', 0x2C, 0x01, 300, 0},
      {{"CENA", 'N', 10, 2}, "CENA", 'N', 10, 2, 10, 2},
      {{"PODIEL", 'F', 8, 3}, "PODIEL", 'F', 8, 3, 8, 3},
      {{"DATUM", 'D', 8, 0}, "DATUM", 'D', 8, 0, 8, 0},
      {{"AKTIVNY", 'L', 1, 0}, "AKTIVNY", 'L', 1, 0, 1, 0},
      {{"DLHY_NAZOV_POLA", 'C', 5, 0}, "DLHY_NAZOV", 'C', 5, 0, 5, 0},
  };
  // Lets each case write T.DBF over the file the previous case left.
  context.keep_existing_files = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info.name);
    const db4field_info list[] = {c.info, {nullptr, 0, 0, 0}};
    db4table* table = tbl4create(&context, Path("t").c_str(), list, nullptr);
    ASSERT_NE(table, nullptr);
    db4field* field = tbl4field_at(table, 1);
    EXPECT_STREQ(field->name, c.stored_name);
    EXPECT_EQ(field->type, c.type);
    EXPECT_EQ(field->length, c.length);
    EXPECT_EQ(field->decimals, c.decimals);
    tbl4close(table);
    const auto bytes = ReadBytes(Path("T.DBF"));
    // Reads the name as a string from the descriptor's first byte, so it relies on the zero after
    // the stored name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[32])), c.stored_name);
    // File offsets 43, 48 and 49 are bytes 11, 16 and 17 of the first descriptor, which starts at
    // 32.
    EXPECT_EQ(bytes[43], c.type);
    EXPECT_EQ(bytes[48], c.byte16);
    EXPECT_EQ(bytes[49], c.byte17);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(DbfTable, MemoFieldGivesVersion8BAndNoMemoFile) {
  const db4field_info list[] = {{"POZN", 'M', 10, 0}, {"KOD", 'N', 4, 0}, {nullptr, 0, 0, 0}};
  db4table* table = tbl4create(&context, Path("memo").c_str(), list, nullptr);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->memo_count, 1);
  ASSERT_EQ(tbl4close(table), 0);
  // Byte 0 is 0x8B once a memo field is present, yet no memo file is written and the table still
  // reopens below.
  EXPECT_EQ(ReadBytes(Path("MEMO.DBF"))[0], 0x8B);
  EXPECT_FALSE(std::filesystem::exists(Path("MEMO.DBT")));
  table = tbl4open(&context, Path("memo").c_str());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(tbl4close(table), 0);
}

TEST_F(DbfTable, RefusedFieldListsLeaveNoFile) {
  struct Case {
    const char* what;
    std::vector<db4field_info> fields;
    int code;
  };
  // The last case sums to 1 + 32767 + 32767 = 65535 bytes of record and is refused with its own
  // code, unlike the refusals of single fields.
  const std::vector<Case> cases = {
      {"empty list", {}, e4create},
      {"zero width", {{"A", 'C', 0, 0}}, e4create},
      {"negative width", {{"A", 'C', -3, 0}}, e4create},
      {"number too wide", {{"A", 'N', 300, 0}}, e4create},
      {"negative decimals", {{"A", 'N', 10, -1}}, e4create},
      {"date too wide", {{"A", 'D', 256, 0}}, e4create},
      {"other type with decimals", {{"A", 'X', 10, 2}}, e4create},
      {"record too long", {{"A", 'C', 32767, 0}, {"B", 'C', 32767, 0}}, e4record_length},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from code 0 and no reports, so the checks below see only this case's single
    // report.
    Reports().clear();
    context.error_code = 0;
    std::vector<db4field_info> list = c.fields;
    list.push_back({nullptr, 0, 0, 0});
    EXPECT_EQ(tbl4create(&context, Path("bad").c_str(), list.data(), nullptr), nullptr);
    EXPECT_EQ(context.error_code, c.code);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].code, c.code);
    // The report names the path as given, without the extension the file would have taken.
    EXPECT_EQ(Reports()[0].texts.back(), Path("bad"));
    EXPECT_FALSE(std::filesystem::exists(Path("BAD.DBF")));
  }
}

TEST_F(DbfTable, RefusedFieldListKeepsAnExistingFile) {
  context.keep_existing_files = 0;
  db4table* table = tbl4create(&context, Path("keep").c_str(), one_name, nullptr);
  ASSERT_NE(table, nullptr);
  tbl4close(table);
  const auto before = ReadBytes(Path("KEEP.DBF"));
  // Even with overwriting allowed, the refused list is rejected before the existing file is
  // touched, so its bytes stay as they were.
  const db4field_info bad[] = {{"A", 'C', 0, 0}, {nullptr, 0, 0, 0}};
  EXPECT_EQ(tbl4create(&context, Path("keep").c_str(), bad, nullptr), nullptr);
  EXPECT_EQ(ReadBytes(Path("KEEP.DBF")), before);
}

TEST_F(DbfTable, CreateKeepsItsFailureReportSwitch) {
  db4table* table = tbl4create(&context, Path("one").c_str(), one_name, nullptr);
  ASSERT_NE(table, nullptr);
  // The create leaves the switch on, so the refusal below is reported.
  EXPECT_EQ(context.report_create_failure, 1);
  // An existing file is refused while keep_existing_files is on: reported.
  EXPECT_EQ(tbl4create(&context, Path("one").c_str(), one_name, nullptr), nullptr);
  EXPECT_EQ(context.error_code, e4create);
  ASSERT_EQ(Reports().size(), 1u);
  // The report gives the label and the upper-cased file name with its extension.
  EXPECT_EQ(Reports()[0].texts, (std::vector<std::string>{"File Name:", Path("ONE.DBF")}));

  // Switched off by the caller: the code 60 and no report.
  context.error_code = 0;
  context.report_create_failure = 0;
  EXPECT_EQ(tbl4create(&context, Path("one").c_str(), one_name, nullptr), nullptr);
  EXPECT_EQ(context.error_code, r4not_created);
  // Still the one report from before: with the switch off the second refusal adds none.
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(DbfTable, ExistingJobTableIsOverwrittenWhenAllowed) {
  context.keep_existing_files = 0;
  // The second round overwrites the first file; a record count of 1 again shows it started empty
  // rather than adding to the old table.
  for (int round = 0; round < 2; ++round) {
    db4table* table = tbl4create(&context, Path("job_x").c_str(), one_name, nullptr);
    ASSERT_NE(table, nullptr);
    tbl4append_blank(table);
    EXPECT_EQ(tbl4record_count(table), 1);
    tbl4close(table);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(DbfTable, WorkingNameAndAlias) {
  struct Case {
    const char* given;
    const char* file;
    const char* alias;
  };
  // The file name is upper-cased with .DBF added only when no extension is given; the alias is the
  // name without extension, cut to ten characters.
  const Case cases[] = {
      {"job_p", "JOB_P.DBF", "JOB_P"},
      {"import.tmp", "IMPORT.TMP", "IMPORT"},
      {"velmi_dlhy_nazov", "VELMI_DLHY_NAZOV.DBF", "VELMI_DLHY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    db4table* table = tbl4create(&context, Path(c.given).c_str(), one_name, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(tbl4alias(table), c.alias);
    // The alias registers the open table in the context, so a lookup by alias returns it.
    EXPECT_EQ(tbl4find_alias(&context, c.alias), table);
    EXPECT_TRUE(std::filesystem::exists(Path(c.file)));
    EXPECT_EQ(tbl4close(table), 0);
  }
  EXPECT_TRUE(Reports().empty());
}

// Names are taken whole up to the system's limit of 4095 characters (and
// the NUL), in directories nested that deep.
TEST_F(DbfTable, LongPathsNameTheirWholeFile) {
  struct Case {
    size_t directory;  // characters of the directory's path
    const char* given;
    const char* file;
  };
  // 4085 + 1 for the slash + 9 for JOB_P.DBF gives 4095, and 4084 + 1 + 10 for IMPORT.TMP gives
  // the same.
  const Case cases[] = {
      {300, "job_p", "JOB_P.DBF"},
      {300, "job_p.dbf", "JOB_P.DBF"},
      {4085, "job_p", "JOB_P.DBF"},        // 4095 characters with its extension
      {4084, "import.tmp", "IMPORT.TMP"},  // 4095 characters as given
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.directory);
    // Each case gets its own top directory, so FilesBelow sees only that case's file.
    const std::string top = Path(std::to_string(i));
    const std::string deep = testsupport::MakeDeepDirectory(top, c.directory);
    ASSERT_EQ(deep.size(), c.directory);
    const std::string given = deep + "/" + c.given;
    db4table* table = tbl4create(&context, given.c_str(), one_name, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(tbl4close(table), 0);
    table = tbl4open(&context, given.c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(tbl4record_count(table), 0);
    EXPECT_EQ(tbl4close(table), 0);
    // Exactly one file, under the upper-cased name, at the deep directory's path relative to top.
    EXPECT_EQ(testsupport::FilesBelow(top),
              std::vector<std::string>{deep.substr(top.size()) + "/" + c.file});
  }
  EXPECT_TRUE(Reports().empty());
}

// One character more than the system takes, however it comes about, is the
// severe error for a name that does not fit, before any file is touched.
TEST_F(DbfTable, NamesPastTheSystemLimitAreSevereErrors) {
  struct Case {
    size_t directory;  // characters of the directory's path; 0: the test's own
    std::string given;
  };
  std::string dots;
  while (dots.size() < 5000) dots += "x.";
  // 4086 + 1 + 9 and 4085 + 1 + 10 both reach 4096, one past what the previous test fills.
  const Case cases[] = {
      {4086, "job_p"},       // 4096 characters with its extension
      {4085, "job_pp.dbf"},  // 4096 characters as given
      {0, dots},             // any start of it would make a name of its own
  };
  // The same single severe report, naming u4name_ext(), is expected from create and open alike.
  const std::vector<LoggedReport> severe = {{true, e4result, {"u4name_ext()"}}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    const std::string directory =
        c.directory ? testsupport::MakeDeepDirectory(Path(std::to_string(i)), c.directory) : dir.string();
    const std::string given = directory + "/" + c.given;
    Reports().clear();
    EXPECT_EQ(tbl4create(&context, given.c_str(), one_name, nullptr), nullptr);
    EXPECT_EQ(Reports(), severe);
    Reports().clear();
    EXPECT_EQ(tbl4open(&context, given.c_str()), nullptr);
    EXPECT_EQ(Reports(), severe);
  }
  // No case left a file anywhere below the test's directory.
  EXPECT_EQ(testsupport::FilesBelow(dir.string()), std::vector<std::string>{});
}

TEST_F(DbfTable, FilesWithLowerCaseNamesOpenAsGiven) {
  db4table* table = tbl4create(&context, Path("src").c_str(), one_name, nullptr);
  ASSERT_NE(table, nullptr);
  tbl4close(table);
  std::filesystem::rename(Path("SRC.DBF"), Path("lower.dbf"));
  std::filesystem::copy_file(Path("lower.dbf"), Path("Mixed.Dbf"));
  // The only files are now lower.dbf and its copy Mixed.Dbf: the bare name still finds the
  // lower-case file, and names with an extension open as written.
  for (const char* name : {"lower", "lower.dbf", "Mixed.Dbf"}) {
    SCOPED_TRACE(name);
    table = tbl4open(&context, Path(name).c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(context.error_code, 0);
    tbl4close(table);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(DbfTable, FieldNamesAreFoundWhateverTheirCase) {
  const db4field_info list[] = {{"EAN_KOD", 'C', 13, 0}, {"NAZOV", 'C', 10, 0}, {nullptr, 0, 0, 0}};
  db4table* table = tbl4create(&context, Path("names").c_str(), list, nullptr);
  ASSERT_NE(table, nullptr);
  tbl4close(table);
  // Another writer stored the second name in lower case.
  auto bytes = ReadBytes(Path("NAMES.DBF"));
  // Bytes 64 to 68 are the second descriptor's name (32 header + 32 first descriptor), turned here
  // into nazov.
  for (int i = 0; i < 5; ++i) bytes[64 + i] = static_cast<uint8_t>(std::tolower(bytes[64 + i]));
  WriteBytes(Path("NAMES.DBF"), bytes);
  table = tbl4open(&context, Path("names").c_str());
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(tbl4field_at(table, 2)->name, "nazov");

  struct Case {
    const char* wanted;
    int number;
  };
  // The lookup ignores case and trailing blanks, but a leading blank makes another name; -1 means
  // not found.
  const Case cases[] = {{"EAN_KOD", 1}, {"ean_kod", 1}, {"Nazov", 2}, {"NAZOV  ", 2}, {"nazov", 2},
                        {" NAZOV", -1}, {"CENA", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    Reports().clear();
    context.error_code = 0;
    EXPECT_EQ(tbl4field_number(table, c.wanted), c.number);
    // A miss is reported once, with e4field_name and the wanted text as given, and
    // tbl4field_by_name gives null for it.
    if (c.number < 0) {
      ASSERT_EQ(Reports().size(), 1u);
      EXPECT_EQ(Reports()[0].code, e4field_name);
      EXPECT_EQ(Reports()[0].texts, std::vector<std::string>{c.wanted});
      EXPECT_EQ(tbl4field_by_name(table, c.wanted), nullptr);
    } else {
      EXPECT_TRUE(Reports().empty());
      EXPECT_EQ(tbl4field_by_name(table, c.wanted), tbl4field_at(table, c.number));
    }
  }
  context.error_code = 0;
  // With the switch off an unknown name still yields -1 but adds no report.
  context.report_unknown_field = 0;
  Reports().clear();
  EXPECT_EQ(tbl4field_number(table, "CENA"), -1);
  EXPECT_TRUE(Reports().empty());
}

// The quiet lookup compares whole names, case aside: a blank is part of the
// name.  It reports nothing, whatever the switch.
TEST_F(DbfTable, QuietLookupFindsWholeNamesAndSaysNothing) {
  const db4field_info list[] = {{"EAN_KOD", 'C', 13, 0}, {"NAZOV", 'C', 10, 0}, {nullptr, 0, 0, 0}};
  db4table* table = tbl4create(&context, Path("quiet").c_str(), list, nullptr);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(context.report_unknown_field, 1);

  struct Case {
    const char* wanted;
    int number;
  };
  // Unlike tbl4field_number, trailing blanks count here: NAZOV followed by blanks is not found,
  // nor are prefixes or longer names.
  const Case cases[] = {{"EAN_KOD", 1}, {"ean_kod", 1}, {"Nazov", 2}, {"NAZOV  ", 0},
                        {" NAZOV", 0},  {"NAZO", 0},    {"NAZOVY", 0}, {"CENA", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(tbl4find_field(table, c.wanted), c.number > 0 ? tbl4field_at(table, c.number) : nullptr);
  }
  EXPECT_EQ(context.error_code, 0);

  // A context already in error makes the lookup give null even for a present name.
  context.error_code = e4read;
  EXPECT_EQ(tbl4find_field(table, "NAZOV"), nullptr);
  context.error_code = 0;
  // A null table or name gives null too, and none of these calls adds a report.
  EXPECT_EQ(tbl4find_field(nullptr, "NAZOV"), nullptr);
  EXPECT_EQ(tbl4find_field(table, nullptr), nullptr);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(DbfTable, NullTableIsASevereError) {
  // Each call with a null table makes one fatal e4parameter report, two in all.
  EXPECT_EQ(tbl4field_number(nullptr, "A"), -1);
  EXPECT_EQ(tbl4field_at(nullptr, 1), nullptr);
  ASSERT_EQ(Reports().size(), 2u);
  for (const auto& r : Reports()) {
    EXPECT_TRUE(r.fatal);
    EXPECT_EQ(r.code, e4parameter);
    EXPECT_EQ(r.texts, std::vector<std::string>{"Null Data File Pointer"});
  }
}

TEST_F(DbfTable, MissingFileCodesFollowTheSwitch) {
  EXPECT_EQ(tbl4open(&context, Path("none").c_str()), nullptr);
  EXPECT_EQ(context.error_code, e4open);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].texts, (std::vector<std::string>{"File Name:", Path("NONE.DBF")}));
  // The failed open leaves nothing in the context's list of open tables.
  EXPECT_EQ(context.open_tables.count, 0);

  // Refused at once while the context is in error.
  db4table* kept = nullptr;
  // Null again, but with no second report: the e4open still in error_code stops the call first.
  EXPECT_EQ(tbl4open(&context, Path("none").c_str()), kept);
  EXPECT_EQ(Reports().size(), 1u);

  context.error_code = 0;
  context.report_open_failure = 0;
  // With reporting off, the same miss gives r4not_opened and no report.
  EXPECT_EQ(tbl4open(&context, Path("none").c_str()), nullptr);
  EXPECT_EQ(context.error_code, r4not_opened);
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(context.open_tables.count, 0);
  // The next create starts afresh.
  db4table* table = tbl4create(&context, Path("fresh").c_str(), one_name, nullptr);
  // r4not_opened, unlike e4open above, did not stop this call, and the create leaves error_code at
  // 0.
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(context.error_code, 0);
}

// Damaged files: each mutation of a good two-field table, and what the open
// reports.
TEST_F(DbfTable, DamagedHeadersAreRefusedWithTheirCodes) {
  const db4field_info list[] = {{"KOD", 'N', 5, 0}, {"NAZOV", 'C', 10, 0}, {nullptr, 0, 0, 0}};
  db4table* table = tbl4create(&context, Path("good").c_str(), list, nullptr);
  ASSERT_NE(table, nullptr);
  tbl4close(table);
  const auto good = ReadBytes(Path("GOOD.DBF"));
  // 98 bytes: 32 header, two 32-byte descriptors, the terminator at 96 and the end byte at 97, so
  // the header length is 97.
  ASSERT_EQ(good.size(), 32u + 64 + 2);

  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
    int code;
    std::vector<std::string> texts;  // "*" stands for the file name
  };
  // Header length 512 (0x0200) points past the 98-byte file; 95 with the terminator overwritten
  // leaves a 63-byte area that holds no whole number of descriptors; record length 99 differs from
  // 1 + 5 + 10 = 16.
  const Case cases[] = {
      {"cut inside the header", [](auto& b) { b.resize(20); }, e4read, {"File Name:", "*"}},
      {"header length 32", [](auto& b) { b[8] = 32; }, e4not_table, {"*"}},
      {"header length past the end", [](auto& b) { b[8] = 0; b[9] = 2; }, e4not_table, {}},
      {"record length differs", [](auto& b) { b[10] = 99; }, e4not_table, {"*"}},
      {"no terminator, odd area", [](auto& b) { b[8] = 97 - 2; b[96] = 'X'; }, e4not_table, {"*"}},
      {"production index byte", [](auto& b) { b[28] = 1; }, e4bad_index, {"*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = good;
    c.damage(bytes);
    WriteBytes(Path("BAD.DBF"), bytes);
    Reports().clear();
    context.error_code = 0;
    EXPECT_EQ(tbl4open(&context, Path("bad").c_str()), nullptr);
    EXPECT_EQ(context.error_code, c.code);
    EXPECT_EQ(context.open_tables.count, 0);
    // Only the last report is compared; any earlier ones are not checked.
    ASSERT_FALSE(Reports().empty());
    const LoggedReport& last = Reports().back();
    EXPECT_EQ(last.code, c.code);
    std::vector<std::string> texts;
    for (const auto& t : c.texts) texts.push_back(t == "*" ? Path("BAD.DBF") : t);
    EXPECT_EQ(last.texts, texts);
  }
}

TEST_F(DbfTable, AcceptedHeaderVariants) {
  const db4field_info list[] = {{"KOD", 'N', 5, 0}, {"NAZOV", 'C', 10, 0}, {nullptr, 0, 0, 0}};
  db4table* table = tbl4create(&context, Path("good").c_str(), list, nullptr);
  ASSERT_NE(table, nullptr);
  tbl4close(table);
  const auto good = ReadBytes(Path("GOOD.DBF"));

  struct Case {
    const char* what;
    void (*change)(std::vector<uint8_t>&);
    int fields;
  };
  // The last case sets the header length to 96 and overwrites the terminator, so the area is
  // exactly 64 bytes, two descriptors; it opens, unlike the 95 case above.
  const Case cases[] = {
      {"byte 29 set by another writer", [](auto& b) { b[29] = 0x57; }, 2},
      {"other version byte", [](auto& b) { b[0] = 0x30; }, 2},
      {"memo bit without memo file", [](auto& b) { b[0] = 0x83; }, 2},
      // Descriptors fill the area exactly, no terminator.
      {"no terminator, full area", [](auto& b) { b[8] = 96; b[96] = 'X'; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = good;
    c.change(bytes);
    WriteBytes(Path("VAR.DBF"), bytes);
    Reports().clear();
    table = tbl4open(&context, Path("var").c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(tbl4field_count(table), c.fields);
    EXPECT_EQ(tbl4close(table), 0);
    EXPECT_TRUE(Reports().empty());
  }
}

TEST_F(DbfTable, ProductionIndexSwitchOffOpensTheTable) {
  db4table* table = tbl4create(&context, Path("idx").c_str(), one_name, nullptr);
  ASSERT_NE(table, nullptr);
  tbl4close(table);
  auto bytes = ReadBytes(Path("IDX.DBF"));
  bytes[28] = 1;
  WriteBytes(Path("IDX.DBF"), bytes);
  // With the switch off, byte 28 no longer refuses the open, and the table keeps the word it read
  // from the header.
  context.open_production_index = 0;
  table = tbl4open(&context, Path("idx").c_str());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->production_index_word, 1);
}

TEST_F(DbfTable, TagInformationFailsTheCreateAfterTheFile) {
  const int tags = 1;
  // A tag argument fails the create only after TAGGED.DBF was written, and the table is not left
  // open in the context.
  EXPECT_EQ(tbl4create(&context, Path("tagged").c_str(), one_name, &tags), nullptr);
  EXPECT_TRUE(std::filesystem::exists(Path("TAGGED.DBF")));
  EXPECT_EQ(context.open_tables.count, 0);
}
