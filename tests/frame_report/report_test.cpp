/*
 * Tests the frame's error reporting on the FrameJobTest fixture, which supplies TableContext, a
 * temporary directory through Path and dir, and the collected report lines through Reports and
 * LastReport. db4error builds a message from the code's prefix and the given texts and records it
 * as one line of code, space and message. A severe library error, here a null table, closes every
 * open table, sets JobStatus and unwinds as SilentAbort. AbortOnLibraryError turns a pending
 * library error into the job's result. WriteErrorFile and FitReport cover the error file: its code
 * page, where it can't be made, and the 255-byte limit.
 */
#include "tests/support/files.h"
#include "tests/support/frame_job_fixture.h"
#include "tests/support/text_expect.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using FrameReport = testsupport::FrameJobTest;

}  // namespace

// Each case expects db4error to return its code, store it in the context and leave exactly one
// report. Unknown code -999 gives only the texts joined by ';', and -920 with no texts keeps the
// ": " after its prefix.
TEST_F(FrameReport, LibraryErrorMessages) {
  const std::string long_text(240, 'a');
  // filler sizes the last two cases so an 8-character second text just fits and a 9-character one
  // is dropped.
  const std::string filler(245, 'b');
  const std::string utf8_name = testsupport::Utf8(u8"žlté ñ/nový.DBF");
  struct Case {
    int code;
    std::vector<const char*> texts;
    std::string message;
  };
  const std::vector<Case> cases = {
      {-60, {"File Name:", "JOB_P.DBF"}, "Otvaranie suboru: File Name:;JOB_P.DBF"},
      {-440, {"POLE", "text"}, "Preplnenie pri vyhodnocovani vyrazu: POLE;text"},
      // A file name is the file system's UTF-8; the message is 1250
      // (ž é ý: 9E E9 FD), '?' for what 1250 lacks.
      {-60, {"File Name:", utf8_name.c_str()}, "Otvaranie suboru: File Name:;\x9Elt\xE9 ?/nov\xFD.DBF"},
      // A text that is not UTF-8 is 1250 already ("č" is E8).
      {-440, {"CENA", "1,5\xE8"}, "Preplnenie pri vyhodnocovani vyrazu: CENA;1,5\xE8"},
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
    Reports().clear();
    db4context context{};
    int result = 0;
    // db4error is variadic and ends at a nullptr, so each text count needs its own call. FAIL
    // stops a case whose count the switch lacks.
    switch (c.texts.size()) {
      case 0: result = db4error(&context, c.code, nullptr); break;
      case 2: result = db4error(&context, c.code, c.texts[0], c.texts[1], nullptr); break;
      case 3: result = db4error(&context, c.code, c.texts[0], c.texts[1], c.texts[2], nullptr); break;
      default: FAIL();
    }
    EXPECT_EQ(result, c.code);
    EXPECT_EQ(context.error_code, c.code);
    EXPECT_EQ(Reports(), std::vector<std::string>{std::to_string(c.code) + " " + c.message});
  }
}

TEST_F(FrameReport, NothingReportedWithoutARunningProgram) {
  SetRunningProgram(nullptr);
  ReportJobError(-60, "Otvaranie suboru");
  EXPECT_TRUE(Reports().empty());
}

// A severe error unwinds through the library and the job to the host, with
// every table closed and the job's result set.
TEST_F(FrameReport, SevereErrorEndsTheJobWithTablesClosed) {
  const db4field_info fields[] = {{"KOD", 'N', 4, 0}, {nullptr, 0, 0, 0}};
  db4table* first = tbl4create(&TableContext, Path("job_p").c_str(), fields, nullptr);
  db4table* second = tbl4create(&TableContext, Path("job_d").c_str(), fields, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  tbl4append_blank(first);
  // The record is changed but never explicitly written; the reopen at the end shows the abort
  // flushed it.
  fld4put_long(tbl4field_at(first, 1), 17);
  ASSERT_EQ(TableContext.open_tables.count, 2);

  bool went_on = false;
  bool caught = false;
  try {
    // The null table is the severe error. went_on stays false because the throw skips the next
    // line.
    tbl4field_number(nullptr, "KOD");
    went_on = true;
  } catch (const SilentAbort&) {
    caught = true;
  }
  EXPECT_TRUE(caught);
  EXPECT_FALSE(went_on);
  EXPECT_EQ(JobStatus, -930);
  // Both tables were closed before the exception reached the test.
  EXPECT_EQ(TableContext.open_tables.count, 0);
  EXPECT_EQ(Reports(), std::vector<std::string>{"-930 Neprepokladany parameter: Null Data File Pointer; "});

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
  // With no pending error this changes nothing: the table stays open and JobStatus stays 0.
  AbortOnLibraryError(&TableContext);
  EXPECT_EQ(JobStatus, 0);
  EXPECT_EQ(TableContext.open_tables.count, 1);

  // A failed open only sets -60 in the context. AbortOnLibraryError then copies it to JobStatus
  // and closes every table, leaving error_code as it was.
  EXPECT_EQ(tbl4open(&TableContext, Path("none").c_str()), nullptr);
  EXPECT_EQ(TableContext.error_code, -60);
  AbortOnLibraryError(&TableContext);
  EXPECT_EQ(JobStatus, -60);
  EXPECT_EQ(TableContext.open_tables.count, 0);
  EXPECT_EQ(TableContext.error_code, -60);
}

TEST_F(FrameReport, ErrorFileReplacedAsGivenOrInTheOemCodePage) {
  const std::string file = Path("X.ERR");
  testsupport::WriteFile(file, "an older and longer report");
  // "Čítanie" in 1250 is C8 ED; in 852 AC A1.
  WriteErrorFile(file.c_str(), "E-70\r\nČítanie", false);
  // The older, longer content is gone entirely, so the file is replaced, not overwritten in place.
  // The last argument picks the OEM code page.
  EXPECT_EQ(testsupport::ReadFile(file), "E-70\r\n\xC8\xEDtanie");
  WriteErrorFile(file.c_str(), "E-70\r\nČítanie", true);
  EXPECT_EQ(testsupport::ReadFile(file), "E-70\r\n\xAC\xA1tanie");
}

TEST_F(FrameReport, NoErrorFileWhereNoneCanBeMade) {
  // A missing directory is not created, and an empty or null name writes nothing. is_empty shows
  // nothing appeared anywhere in dir.
  WriteErrorFile(Path("missing/X.ERR").c_str(), "E-20", false);
  EXPECT_FALSE(std::filesystem::exists(Path("missing")));
  WriteErrorFile("", "E-20", false);
  WriteErrorFile(nullptr, "E-20", false);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// FitReport joins the head, the text (null for none) and the tail. Past 255 bytes only the text is
// cut: 6 + 300 + 5 would be 311, so the text keeps 255 - 6 - 5 = 244 x's.
TEST(FitReport, OnlyTheTextGivesWay) {
  EXPECT_EQ(FitReport("E007\r\n", nullptr, ""), "E007\r\n");
  EXPECT_EQ(FitReport("E-70\r\n", "Chyba", "\r\nR12"), "E-70\r\nChyba\r\nR12");
  const std::string text = FitReport("E007\r\n", std::string(300, 'x').c_str(), "\r\nR12");
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.substr(0, 7), "E007\r\nx");
  EXPECT_EQ(text.substr(249), "x\r\nR12");
}
