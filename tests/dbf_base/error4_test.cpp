/*
 * Checks the error table, the messages built from a code and its texts, the reporters that print
 * or exit, and how each context picks its reporters. The table is compared row by row in order and
 * ends at a row with code 0 and null text. The reporter tests share the support log and reset the
 * default reporters after each test. That default is held for the whole process and is picked up
 * by every later db4init.
 */
#include "dbf/context4.h"
#include "dbf/error4.h"
#include "tests/support/reporter_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(BaseErrorTable, RowsInOrderWithTheirTexts) {
  const db4error_row expected[] = {
      {-20, "Zakladanie suboru"},          {-60, "Otvaranie suboru"},
      {-70, "Citanie zo suboru"},          {-100, "Nastavenie pozicie v subore"},
      {-120, "Zapisovanie do suboru"},     {-10, "Zatvaranie suboru"},
      {-80, "Zrusenie suboru"},            {-50, "Uzamkynanie suboru"},
      {-110, "Uvolnovanie suboru"},        {-30, "Urcovanie dlzky suboru"},
      {-40, "Nastavovanie dlzky suboru"},  {-90, "Premenovavanie suboru"},
      {-200, "Subor nie je datovy subor"}, {-230, "Dlzka vety je velmi velka"},
      {-210, "Nezname meno pola"},         {-220, "Neznamy typ pola"},
      {-310, "Nekorektny indexovy subor"}, {-300, "Tag Entry Missing"},
      {-340, "Chyba jedinecneho kluca"},   {-330, "Nazov subindexu sa nenasiel"},
      {-400, "Ocakavala sa ciarka alebo zatvorky"},
      {-410, "Vyraz nie je kompletny"},    {-420, "Nazov datoveho suboru nenajdeny"},
      {-430, "Nespravny pocet parametrov"},
      {-440, "Preplnenie pri vyhodnocovani vyrazu"},
      {-450, "Chyba prava zatvorka"},      {-460, "Typ sub-vyrazu je nespravny"},
      {-470, "Neznama funkcia"},           {-480, "Neznamy operator"},
      {-490, "Neznama hodnota"},           {-500, "Neukonceny retazec"},
      {-920, "Malo pamati"},               {-910, "Neocakavana informacia"},
      {-930, "Neprepokladany parameter"},  {-950, "Neocakavany vysledok"},
  };
  // i walks the library table alongside the expected rows, so after the loop it points at the
  // closing row.
  size_t i = 0;
  for (const db4error_row& row : expected) {
    SCOPED_TRACE(row.code);
    ASSERT_NE(db4error_table[i].text, nullptr);
    EXPECT_EQ(db4error_table[i].code, row.code);
    EXPECT_STREQ(db4error_table[i].text, row.text);
    EXPECT_STREQ(db4error_text(row.code), row.text);
    ++i;
  }
  EXPECT_EQ(db4error_table[i].code, 0);
  EXPECT_EQ(db4error_table[i].text, nullptr);
  // Codes with no row, 0 among them, give null rather than an empty text.
  EXPECT_EQ(db4error_text(-999), nullptr);
  EXPECT_EQ(db4error_text(0), nullptr);
}

TEST(BaseErrorMessages, DefaultBoxAndExitTexts) {
  struct Case {
    int code;
    std::vector<const char*> texts;
    std::string box;
    std::string exit;
  } cases[] = {
      {-20, {"File Name:", "JOB_P.DBF"}, "Error #:  -20\nZakladanie suboru\nFile Name:\nJOB_P.DBF\n",
       "Error #:  -20; Zakladanie suboru; File Name:; JOB_P.DBF; "},
      {-999, {"a"}, "Error #: -999\na\n", "Error #: -999; a; "},
      {-920, {}, "Error #: -920\nMalo pamati\n", "Error #: -920; Malo pamati; "},
  };
  // The code is right-aligned in four places, so -20 gets two spaces and -999 one. The box joins
  // the code line, the table text when there is one and the caller's texts with newlines. The exit
  // text joins the same parts with "; ". -999 has no row, so only "a" follows it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(db4box_message(c.code, c.texts), c.box);
    EXPECT_EQ(db4exit_message(c.code, c.texts), c.exit);
  }
}

TEST(BaseErrorMessages, TextThatWouldPassTheLimitEndsTheList) {
  // "Error #: -999\n" is 14 characters; a text of 239 brings 14 + 239 + 3 = 256.
  const std::string fits(239, 'x');
  const std::string too_long(240, 'y');
  // The result is the header plus the 239 x's and their newline, 254 characters, so the "z" after
  // them is not added either.
  EXPECT_EQ(db4box_message(-999, {fits.c_str(), "z"}).size(), 14u + 240u);
  const std::string message = db4box_message(-999, {too_long.c_str(), "z"});
  EXPECT_EQ(message, "Error #: -999\n");  // the later, shorter text is dropped too
}

TEST(BaseErrorContext, ReportBoxAndSetError) {
  db4context context{};
  ::testing::internal::CaptureStderr();
  // The box reporter writes to standard error, which is captured and compared whole. It also
  // stores and returns the code.
  EXPECT_EQ(db4report_box(&context, -20, "File Name:", "X.DBF", nullptr), -20);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error #:  -20\nZakladanie suboru\nFile Name:\nX.DBF\n");
  EXPECT_EQ(context.error_code, -20);

  context.error_code = -60;
  // The previous code is returned and the new one stored; 0 clears it.
  EXPECT_EQ(db4set_error(&context, 0), -60);
  EXPECT_EQ(context.error_code, 0);
}

TEST(BaseErrorContext, ExitPaths) {
  db4context context{};
  db4exit_on_error(&context);  // no error: nothing happens
  context.error_code = -10;
  // EXPECT_EXIT runs the call in a child process, which must end with EXIT_FAILURE after printing
  // the exit text.
  EXPECT_EXIT(db4exit_on_error(&context), ::testing::ExitedWithCode(EXIT_FAILURE), "Exiting Application.");
  EXPECT_EXIT(db4report_exit(-920, nullptr), ::testing::ExitedWithCode(EXIT_FAILURE),
              "Error #: -920; Malo pamati; ");
}

// Reports go where the context's reporters send them; the library's
// default ones say nothing and keep the code.
class BaseReporters : public ::testing::Test {
 protected:
  // The log is shared by the whole process, so each test starts with it empty.
  void SetUp() override { reported_errors().clear(); }
  void TearDown() override { db4set_default_reporters(nullptr); }
};

TEST_F(BaseReporters, QuietByDefault) {
  db4set_default_reporters(nullptr);
  db4context context;
  db4init(&context);
  EXPECT_EQ(context.reporters, &db4quiet_reporters);
  EXPECT_EQ(db4error(&context, -60, "File Name:", "A.DBF", nullptr), -60);
  EXPECT_EQ(context.error_code, -60);
  // A null context is accepted and the code is still returned; the fatal call that follows returns
  // as well.
  EXPECT_EQ(db4error(nullptr, -70, nullptr), -70);
  db4fatal(-920, "Memory Error", nullptr);  // returns
  EXPECT_TRUE(reported_errors().empty());
}

TEST_F(BaseReporters, ContextTakesItsOwnAfterInit) {
  db4set_default_reporters(nullptr);
  db4context logged;
  db4init(&logged);
  // Only this context is pointed at the log, after init; the other one keeps the quiet default.
  logged.reporters = &testsupport::log_reporters;
  db4context quiet;
  db4init(&quiet);

  EXPECT_EQ(db4error(&logged, -60, "File Name:", "A.DBF", nullptr), -60);
  EXPECT_EQ(db4error(&quiet, -70, "B.DBF", nullptr), -70);
  EXPECT_EQ(logged.error_code, -60);
  EXPECT_EQ(quiet.error_code, -70);
  // Severe reports have no context: they keep to the default.
  db4fatal(-930, "Null Data File Pointer", nullptr);
  // Only the report through the logged context reaches the log. The severe report follows the
  // quiet default and is not logged.
  EXPECT_EQ(reported_errors(), (std::vector<reported_error>{{false, -60, {"File Name:", "A.DBF"}}}));
}

TEST_F(BaseReporters, DefaultReachesNewContextsAndSevereReports) {
  db4set_default_reporters(&testsupport::log_reporters);
  db4context context;
  db4init(&context);
  EXPECT_EQ(context.reporters, &testsupport::log_reporters);
  // A zero-filled context has no reporters set, and its report still reaches the log, the current
  // default.
  db4context bare{};  // never initialised: the default too
  EXPECT_EQ(db4error(&bare, -210, "CENA", nullptr), -210);
  EXPECT_EQ(bare.error_code, -210);
  db4fatal(-950, "u4name_ext()", nullptr);
  EXPECT_EQ(db4error(&context, -120, nullptr), -120);
  // The severe report carries the true flag, and a report whose list is only nullptr has no texts.
  EXPECT_EQ(reported_errors(), (std::vector<reported_error>{{false, -210, {"CENA"}},
                                                            {true, -950, {"u4name_ext()"}},
                                                            {false, -120, {}}}));

  // Setting null brings back the quiet set for later contexts, while an initialised context keeps
  // the reporters it took at init.
  db4set_default_reporters(nullptr);
  EXPECT_EQ(&db4default_reporters(), &db4quiet_reporters);
  db4context later;
  db4init(&later);
  EXPECT_EQ(later.reporters, &db4quiet_reporters);
  EXPECT_EQ(context.reporters, &testsupport::log_reporters);  // kept what it was given
}

}  // namespace
