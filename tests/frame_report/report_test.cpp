#include "dbf/dbf.h"
#include "dovremik/result_report.h"
#include "frame/program_profile.h"
#include "frame/job_host.h"
#include "frame/output.h"
#include "frame/report.h"
#include "frame/settings.h"
#include "frame/table_context.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A small settings table of the report's own keys, and a directory for the
// error file and the tables.
class FrameReport : public ::testing::Test {
 protected:
  void SetUp() override {
    errfile = (dir / "DOVREMIK.ERR").string();
    SetErrFile(errfile);
    settings[0] = Row("ERRFILE", 'C', 0, errfile_text.data());
    settings[1] = Row("CODEPAGE", 'N', 852, nullptr);
    settings[2] = Row("DISPMODE", 'N', 3, nullptr);
    settings[3] = Row("", 0, 0, nullptr);
    program.settings = settings;
    program.report = ReportResult;
    SetRunningProgram(&program);
    CurrentRecordNumber = 0;
    CurrentItemNumber = 0;
    JobStatus = 0;
    db4init(&TableContext);
    TableContext.keep_existing_files = 0;
  }
  void TearDown() override {
    db4close_all(&TableContext);
    pool4free_all();  // the next db4init forgets the pools without freeing them
    SetRunningProgram(nullptr);
  }

  static SettingEntry Row(const char* name, char type, int32_t value, char* text) {
    SettingEntry row{};
    std::snprintf(row.name, sizeof row.name, "%s", name);
    row.type = type;
    row.value = value;
    row.text = text;
    row.set = 1;
    return row;
  }
  void SetErrFile(const std::string& name) {
    errfile_text.assign(name.begin(), name.end());
    errfile_text.push_back('\0');
    settings[0].text = errfile_text.data();
  }
  void SetCodePage(int value) { settings[1].value = value; }
  void SetDispMode(int value) { settings[2].value = value; }

  std::string ErrorFile() const {
    return testsupport::ReadFile(errfile);
  }
  static std::string LastLine() { return MemoLines().empty() ? "" : MemoLines().back(); }
  std::string Path(const char* name) const { return (dir / name).string(); }

  testsupport::TempDir temp{"reporttest"};
  std::filesystem::path dir{temp.Path()};
  std::string errfile;
  std::vector<char> errfile_text;
  SettingEntry settings[4]{};
  ProgramProfile program{};
};

}  // namespace

TEST_F(FrameReport, LinesInTheFileAndTheTerminal) {
  SetCodePage(1250);
  struct Case {
    int code;
    const char* text;
    int32_t record, item;
    const char* file;
    const char* terminal;
  };
  const Case cases[] = {
      {-60, "Otvaranie suboru: X", 5, 12, "E-60\r\nOtvaranie suboru: X\r\nR5\r\n#12",
       "*E-60, Otvaranie suboru: X, R5, #12. "},
      {-60, "Otvaranie suboru: X", 0, 0, "E-60\r\nOtvaranie suboru: X", "*E-60, Otvaranie suboru: X. "},
      {212, "Hodnota je mimo rozsah", 0, 3, "E212\r\nHodnota je mimo rozsah\r\nR0\r\n#3",
       "*E212, Hodnota je mimo rozsah, R0, #3. "},
      {5, "Chyba", 7, 0, "E005\r\nChyba\r\nR7\r\n#0", "*E005, Chyba, R7, #0. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CurrentRecordNumber = c.record;
    CurrentItemNumber = c.item;
    ReportJobError(c.code, c.text);
    EXPECT_EQ(ErrorFile(), c.file);
    EXPECT_EQ(LastLine(), c.terminal);
    EXPECT_FALSE(MemoLastLineComplete());
  }
}

TEST_F(FrameReport, ErrorFileCodePage) {
  // "Čítanie" in 1250 is C8 ED; in 852 AC A1.
  struct Case {
    int codepage;
    std::string file;
  };
  const Case cases[] = {
      {852, "E-70\r\n\xAC\xA1tanie"},
      {895, "E-70\r\n\xAC\xA1tanie"},
      {0, "E-70\r\n\xAC\xA1tanie"},
      {1250, "E-70\r\n\xC8\xEDtanie"},
      {-1250, "E-70\r\n\xC8\xEDtanie"},
      {INT32_MIN, "E-70\r\n\xAC\xA1tanie"},  // the clamp of a huge negative setting
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codepage);
    SetCodePage(c.codepage);
    ReportJobError(-70, "Čítanie");
    EXPECT_EQ(ErrorFile(), c.file);
    EXPECT_EQ(LastLine(), "*E-70, Čítanie. ");
  }
}

TEST_F(FrameReport, NoErrorFileWhereNoneCanBeMade) {
  for (const std::string& name : {Path("missing/DOVREMIK.ERR"), std::string()}) {
    SCOPED_TRACE(name);
    SetErrFile(name);
    ReportJobError(-20, "Zakladanie suboru");
    EXPECT_EQ(LastLine(), "*E-20, Zakladanie suboru. ");
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
  }
  EXPECT_FALSE(std::filesystem::exists(errfile));
}

TEST_F(FrameReport, QuietDisplayModeLeavesAMinusMark) {
  SetDispMode(2);
  WriteOutput("\nxyz");
  ReportJobError(-20, "Zakladanie suboru");
  EXPECT_EQ(LastLine(), "xyz-");
  SetCodePage(1250);
  ReportJobError(-20, "Zakladanie suboru");
  EXPECT_EQ(ErrorFile(), "E-20\r\nZakladanie suboru");
}

TEST_F(FrameReport, LongTextIsCutButTheNumbersStay) {
  SetCodePage(1250);
  CurrentRecordNumber = 123456;
  CurrentItemNumber = 42;
  const std::string text(300, 'x');
  ReportJobError(-120, text.c_str());
  const std::string file = ErrorFile();
  EXPECT_EQ(file.size(), 255u);
  EXPECT_EQ(file.substr(0, 6), "E-120\r");
  EXPECT_EQ(file.substr(file.size() - 14), "\r\nR123456\r\n#42");
  EXPECT_EQ(file.substr(7, 10), std::string(10, 'x'));
}

TEST_F(FrameReport, LibraryErrorMessages) {
  SetCodePage(1250);
  const std::string long_text(240, 'a');
  const std::string filler(245, 'b');
  struct Case {
    int code;
    std::vector<const char*> texts;
    std::string message;
  };
  const std::vector<Case> cases = {
      {-60, {"File Name:", "JOB_P.DBF"}, "Otvaranie suboru: File Name:;JOB_P.DBF"},
      {-440, {"POLE", "text"}, "Preplnenie pri vyhodnocovani vyrazu: POLE;text"},
      {-999, {"a", "b"}, "a;b"},
      {-920, {}, "Malo pamati: "},
      // The second text does not fit: it and every later one are left out.
      {-70, {"first", long_text.c_str(), "z"}, "Citanie zo suboru: first"},
      // 245 + 8 + 3 = 256 still fits.
      {-999, {filler.c_str(), "12345678"}, filler + ";12345678"},
      {-999, {filler.c_str(), "123456789"}, filler},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    db4context context{};
    int result = 0;
    switch (c.texts.size()) {
      case 0: result = db4error(&context, c.code, nullptr); break;
      case 2: result = db4error(&context, c.code, c.texts[0], c.texts[1], nullptr); break;
      case 3: result = db4error(&context, c.code, c.texts[0], c.texts[1], c.texts[2], nullptr); break;
      default: FAIL();
    }
    EXPECT_EQ(result, c.code);
    EXPECT_EQ(context.error_code, c.code);
    char head[16];
    std::snprintf(head, sizeof head, "E%03i\r\n", c.code);
    std::string want = head + c.message;
    if (want.size() > 255) want.resize(255);
    EXPECT_EQ(ErrorFile(), want);
  }
}

// A severe error unwinds through the library and the job to the host, with
// every table closed and the job's result set.
TEST_F(FrameReport, SevereErrorEndsTheJobWithTablesClosed) {
  SetCodePage(1250);
  const db4field_info fields[] = {{"KOD", 'N', 4, 0}, {nullptr, 0, 0, 0}};
  db4table* first = tbl4create(&TableContext, Path("job_p").c_str(), fields, nullptr);
  db4table* second = tbl4create(&TableContext, Path("job_d").c_str(), fields, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  tbl4append_blank(first);
  fld4put_long(tbl4field_at(first, 1), 17);
  ASSERT_EQ(TableContext.open_tables.count, 2);

  bool went_on = false;
  bool caught = false;
  try {
    tbl4field_number(nullptr, "KOD");
    went_on = true;
  } catch (const SilentAbort&) {
    caught = true;
  }
  EXPECT_TRUE(caught);
  EXPECT_FALSE(went_on);
  EXPECT_EQ(JobStatus, -930);
  EXPECT_EQ(TableContext.open_tables.count, 0);
  EXPECT_EQ(ErrorFile(), "E-930\r\nNeprepokladany parameter: Null Data File Pointer; ");
  EXPECT_EQ(LastLine(), "*E-930, Neprepokladany parameter: Null Data File Pointer; . ");

  // The change on the open record reached the file before the close.
  TableContext.error_code = 0;
  db4table* again = tbl4open(&TableContext, Path("job_p").c_str());
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(tbl4first(again), 0);
  EXPECT_EQ(fld4get_long(tbl4field_at(again, 1)), 17);
}

TEST_F(FrameReport, LibraryErrorBecomesTheJobResult) {
  const db4field_info fields[] = {{"KOD", 'N', 4, 0}, {nullptr, 0, 0, 0}};
  ASSERT_NE(tbl4create(&TableContext, Path("job_p").c_str(), fields, nullptr), nullptr);
  AbortOnLibraryError(&TableContext);
  EXPECT_EQ(JobStatus, 0);
  EXPECT_EQ(TableContext.open_tables.count, 1);

  EXPECT_EQ(tbl4open(&TableContext, Path("none").c_str()), nullptr);
  EXPECT_EQ(TableContext.error_code, -60);
  AbortOnLibraryError(&TableContext);
  EXPECT_EQ(JobStatus, -60);
  EXPECT_EQ(TableContext.open_tables.count, 0);
  EXPECT_EQ(TableContext.error_code, -60);
}
