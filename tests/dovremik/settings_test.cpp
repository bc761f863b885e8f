/*
 * Tests the first program's settings table and LoadSettings. kDefaults gives the rows expected at
 * the start of the table, in order; after them come the unnamed register row at RegisterRowIndex
 * and an empty row. The fixture's Load puts a program path before the arguments and calls
 * LoadSettings for a register number. The load tests point ExeIniPath into a temporary directory
 * and skip when a settings file sits in the current directory, because that file would be used
 * instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dovremik/job_state.h"
#include "dovremik/program.h"
#include "dovremik/settings.h"
#include "frame/exe_dir.h"
#include "frame/output.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace {

// A row's key, type letter, numeric value and default text as the table holds them before loading.
struct DefaultRow {
  const char* key;
  char type;
  int value;
  const char* text;
};

// The first program's rows in their order, with their built-in values.
constexpr DefaultRow kDefaults[] = {
    {"CODEPAGE", 'N', 852, "852"}, {"DISPMODE", 'N', 1, "1"},
    {"SKIPZERO", 'N', 1, "1"},     {"CREATE", 'N', 0, "0"},
    {"#TYP", 'N', 0, "0"},         {"KEYTOTAL", 'N', 1, "1"},
    {"TAXTABLE", 'C', 0, "-"},     {"DECIMALS", 'N', 2, "-"},
    {"BREAK", 'N', 1, "-"},        {"OPENDRW", 'N', 0, "0"},
    {"TEXTFILE", 'N', 0, "0"},     {"TEXTHEAD", 'N', 1, "1"},
    {"TEXTTRIM", 'N', 1, "1"},     {"TEXTFLDS", 'C', 0, "\t\bTAB"},
    {"TEXTDECS", 'C', 0, "-"},     {"PRINT", 'N', 1, "1"},
    {"DOCPATH", 'C', 0, "-"},      {"ERREXIT", 'N', 1, "1"},
    {"ERRFILE", 'C', 0, "DOVREMIK.ERR"},
};

// Each test starts from the built-in table and leaves it so.
class DovremikSettings : public testing::Test {
 protected:
  void SetUp() override { ResetJobState(); }
  void TearDown() override { ResetJobState(); }

  // argv[0] is a fixed program path. The char pointers point into args, which outlives the call.
  int Load(std::vector<std::string> args, const char* registerNumber = "01") {
    args.insert(args.begin(), "/opt/cash/dovremik");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return LoadSettings(registerNumber, static_cast<int>(argv.size()), argv.data());
  }
};

// Each row must match its kDefaults entry and be the row Setting finds by name; the number of
// listed rows equals RegisterRowIndex.
TEST_F(DovremikSettings, BuiltInRows) {
  int i = 0;
  for (const DefaultRow& d : kDefaults) {
    const SettingEntry& row = Settings[i++];
    EXPECT_STREQ(row.name, d.key);
    EXPECT_EQ(row.type, d.type) << d.key;
    EXPECT_EQ(row.value, d.value) << d.key;
    EXPECT_STREQ(row.text, d.text) << d.key;
    EXPECT_EQ(row.set, 0) << d.key;
    EXPECT_EQ(&Setting(d.key), &row);
  }
  EXPECT_EQ(i, RegisterRowIndex);
  // Before loading, the unnamed register row ends the listed rows.
  EXPECT_EQ(RegisterLine().name[0], '\0');
  // An empty name after the register row ends the table, and the profile hands the frame this same
  // table.
  EXPECT_EQ(&RegisterLine(), &Settings[RegisterRowIndex]);
  EXPECT_EQ(Settings[RegisterRowIndex + 1].name[0], '\0');
  EXPECT_EQ(DovremikProfile.settings, Settings);
}

// Writing into TEXTDECS leaves the other "-" defaults alone, so each text is a writable copy of
// its own; the test restores the characters it changed.
TEST_F(DovremikSettings, DefaultTextsAreWritableAndSeparate) {
  Setting("TEXTDECS").text[0] = ',';
  EXPECT_STREQ(Setting("TEXTDECS").text, ",");
  EXPECT_STREQ(Setting("TAXTABLE").text, "-");  // same default, other copy
  EXPECT_STREQ(Setting("DOCPATH").text, "-");
  Setting("TEXTFLDS").text[0] = ';';
  EXPECT_STREQ(Setting("TEXTFLDS").text, ";\bTAB");
  Setting("TEXTFLDS").text[0] = '\t';
  Setting("TEXTDECS").text[0] = '-';
}

// The TEXTFLDS default starts with a tab and a backspace, and only "TAB" reaches the memo line.
TEST_F(DovremikSettings, ListingShowsTab) {
  ResetOutput();
  WriteOutput(Setting("TEXTFLDS").text);
  EXPECT_EQ(MemoLines().back(), "TAB");
}

TEST_F(DovremikSettings, LoadsBesideTheProgram) {
  if (!FindFileAnyCase("dovremik.ini").empty()) GTEST_SKIP() << "a settings file in the test's directory";
  testsupport::TempDir dir;
  ExeIniPath = dir.File("dovremik.ini");
  // 231 when no settings file is found.
  EXPECT_EQ(Load({"P0"}), 231);
  dir.Write("DOVREMIK.INI",
            "[Setup]\r\n0=7\r\ncodepage=1250\r\nTEXTDECS=.\r\n01=3,5\r\n\x1A" "02=1,5\r\n");
  // Keys match in any case: codepage sets CODEPAGE's value to 1250 while its text stays "852". The
  // /ERRFILE argument replaces the default text, and the line for register 01 becomes the register
  // row with text "3,5".
  EXPECT_EQ(Load({"P0", "/home/a/JOB_P", "/ERRFILE=/tmp/x.err"}), 0);
  EXPECT_EQ(Setting("CODEPAGE").value, 1250);
  EXPECT_STREQ(Setting("CODEPAGE").text, "852");
  EXPECT_STREQ(Setting("TEXTDECS").text, ".");
  EXPECT_STREQ(Setting("ERRFILE").text, "/tmp/x.err");
  EXPECT_STREQ(RegisterLine().name, "01");
  EXPECT_STREQ(RegisterLine().text, "3,5");
  EXPECT_EQ(&Setting("01"), &RegisterLine());
}

// 232 when the file has no line for the requested register, and 235 for an unknown /KEY argument.
TEST_F(DovremikSettings, ResultCodes) {
  if (!FindFileAnyCase("dovremik.ini").empty()) GTEST_SKIP() << "a settings file in the test's directory";
  testsupport::TempDir dir;
  ExeIniPath = dir.File("dovremik.ini");
  dir.Write("dovremik.ini", "01=3,5\n");
  EXPECT_EQ(Load({"P0"}, "02"), 232);
  EXPECT_EQ(Load({"P0", "/BADKEY=1"}, "01"), 235);
}

// An empty ExeIniPath is filled as the executable's directory followed directly by dovremik.ini.
TEST_F(DovremikSettings, ExeIniPathFilledWhenEmpty) {
  ExeIniPath.clear();
  Load({"P0"});
  EXPECT_EQ(ExeIniPath, GetExeDirectory() + "dovremik.ini");
}

}  // namespace
