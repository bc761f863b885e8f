/*
 * Checks ReportJobError as the frame's own report, with the profile's report hook left null,
 * against a settings table of ERRFILE, CODEPAGE and DISPMODE rebuilt for each test. A report
 * rewrites the error file named by ERRFILE and appends a line to the memo. Both carry the code and
 * the text, plus the current record and item numbers when either is nonzero. CODEPAGE selects the
 * error file's bytes and DISPMODE the terminal form. The setters change these rows in place
 * between reports.
 */
#include "frame/job_host.h"
#include "frame/output.h"
#include "frame/program_profile.h"
#include "frame/report.h"
#include "frame/settings.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include <gtest/gtest.h>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The first program's report of a failed job, called through the frame as
// the running program's report hook: a small settings table of the report's
// own keys, and a directory for the error file.
class ResultReport : public ::testing::Test {
 protected:
  void SetUp() override {
    errfile = (dir / "DOVREMIK.ERR").string();
    SetErrFile(errfile);
    // Points at the same buffer SetErrFile just set; the name must live in a writable, terminated
    // vector owned by the fixture.
    settings[0] = Row("ERRFILE", 'C', 0, errfile_text.data());
    settings[1] = Row("CODEPAGE", 'N', 852, nullptr);
    settings[2] = Row("DISPMODE", 'N', 3, nullptr);
    // The empty-name row ends the table.
    settings[3] = Row("", 0, 0, nullptr);
    program.settings = settings;
    program.report = nullptr;  // the frame's own report
    SetRunningProgram(&program);
    // The record and item numbers are globals the report reads; zeroed so no test inherits
    // another's values.
    CurrentRecordNumber = 0;
    CurrentItemNumber = 0;
    JobStatus = 0;
  }
  void TearDown() override { SetRunningProgram(nullptr); }

  static SettingEntry Row(const char* name, char type, int32_t value, char* text) {
    SettingEntry row{};
    // snprintf copies the name into the row's fixed array, cutting it to fit and always
    // terminating it.
    std::snprintf(row.name, sizeof row.name, "%s", name);
    row.type = type;
    row.value = value;
    row.text = text;
    row.set = 1;
    return row;
  }
  void SetErrFile(const std::string& name) {
    // Reassigning can move the vector's buffer, so the row's pointer is refreshed after every
    // change.
    errfile_text.assign(name.begin(), name.end());
    errfile_text.push_back('\0');
    settings[0].text = errfile_text.data();
  }
  void SetCodePage(int value) { settings[1].value = value; }
  void SetDispMode(int value) { settings[2].value = value; }

  std::string ErrorFile() const { return testsupport::ReadFile(errfile); }
  // The memo's last line, or an empty string when the memo has none.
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

// Trace: record 0 with item 0 drops both number lines, while 0 with 3 keeps R0. Codes 5 and 212
// print as E005 and E212, and negative codes keep their sign. The terminal line ends with ". ".
TEST_F(ResultReport, LinesInTheFileAndTheTerminal) {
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
    // The line is left open, so later output continues on it.
    EXPECT_FALSE(MemoLastLineComplete());
  }
}

// Only 1250 and -1250 give the 1250 bytes. Every other value tried, 852, 895, 0 and INT32_MIN,
// gives the 852 bytes, and the memo line is the same throughout.
TEST_F(ResultReport, ErrorFileCodePage) {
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

TEST_F(ResultReport, NoErrorFileWhereNoneCanBeMade) {
  // For a missing directory and for an empty name, the terminal line still appears and nothing is
  // created.
  for (const std::string& name : {Path("missing/DOVREMIK.ERR"), std::string()}) {
    SCOPED_TRACE(name);
    SetErrFile(name);
    ReportJobError(-20, "Zakladanie suboru");
    EXPECT_EQ(LastLine(), "*E-20, Zakladanie suboru. ");
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
  }
  // errfile itself was never written, since both cases pointed ERRFILE elsewhere.
  EXPECT_FALSE(std::filesystem::exists(errfile));
}

// DISPMODE 2 adds only '-' to the current memo line "xyz" instead of the full error line. The
// error file is still written in full.
TEST_F(ResultReport, QuietDisplayModeLeavesAMinusMark) {
  SetDispMode(2);
  WriteOutput("\nxyz");
  ReportJobError(-20, "Zakladanie suboru");
  EXPECT_EQ(LastLine(), "xyz-");
  SetCodePage(1250);
  ReportJobError(-20, "Zakladanie suboru");
  EXPECT_EQ(ErrorFile(), "E-20\r\nZakladanie suboru");
}

// The head "E-120\r\n" (7 bytes) and the tail "\r\nR123456\r\n#42" (14 bytes) stay whole, so the
// text is cut to 255 - 21 = 234 x's.
TEST_F(ResultReport, LongTextIsCutButTheNumbersStay) {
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
