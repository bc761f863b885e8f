/*
 * Tests the settings table functions: lookup by key, parsing of one KEY=value line, telling
 * setting arguments from paths, and LoadSettingsFrom. LoadSettingsFrom reads an INI file from the
 * current or the program's directory, then "/KEY=value" arguments, into the table. SettingsTable
 * builds a table shaped like a program's. LoaderTest points the two file places at temporary
 * directories and returns the loader's result number.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/settings.h"
#include "tests/support/temp_dir.h"

namespace {

// A small table of the same shape as a program's: a few keys, the register
// line row, the end row.
class SettingsTable {
 public:
  // Each row's text points into this object's own buffers, so a copy's rows would still write into
  // the original; copying is therefore deleted.
  SettingsTable(const SettingsTable&) = delete;
  SettingsTable& operator=(const SettingsTable&) = delete;
  SettingsTable() {
    // The row of type 0 ends the table. The nameless 'C' row before it is the register line, which
    // the loader names after the register.
    rows_ = {
        {"CODEPAGE", 'N', 852, codePage_, 0.0, 0},
        {"TEXTHEAD", 'N', 1, one_, 0.0, 0},
        {"TAXTABLE", 'C', 0, dash_, 0.0, 0},
        {"ERRFILE", 'C', 0, errFile_, 0.0, 0},
        {"#TYP", 'N', 0, zero_, 0.0, 0},
        {"", 'C', 0, empty_, 0.0, 0},
        {"", 0, 0, empty_, 0.0, 0},
    };
  }
  SettingEntry* table() { return rows_.data(); }
  SettingEntry& row(const char* key) { return *FindSetting(table(), key); }
  SettingEntry& registerRow() { return rows_[5]; }

 private:
  char codePage_[4] = "852";
  char one_[2] = "1";
  char dash_[2] = "-";
  char errFile_[13] = "DOVREMIK.ERR";
  char zero_[2] = "0";
  char empty_[1] = "";
  std::vector<SettingEntry> rows_;
};

// Keys match only exactly, case included, and never as a prefix. The empty key finds nothing even
// though the register row's name is empty, and a null table gives null.
TEST(FindSetting, ExactKeysBeforeTheEnd) {
  SettingsTable t;
  EXPECT_EQ(FindSetting(t.table(), "CODEPAGE"), &t.table()[0]);
  EXPECT_EQ(FindSetting(t.table(), "#TYP"), &t.table()[4]);
  EXPECT_EQ(FindSetting(t.table(), "codepage"), nullptr);
  EXPECT_EQ(FindSetting(t.table(), "CODEPAG"), nullptr);
  EXPECT_EQ(FindSetting(t.table(), "CODEPAGEX"), nullptr);
  EXPECT_EQ(FindSetting(t.table(), ""), nullptr);
  EXPECT_EQ(FindSetting(nullptr, "CODEPAGE"), nullptr);
}

// SettingOrBlank never fails on an unknown key. It returns a blank row, and a store into that row
// does not show at the next call, which still sees value 0.
TEST(SettingOrBlank, UnknownKeyGivesAnUnsetRow) {
  SettingsTable t;
  EXPECT_EQ(&SettingOrBlank(t.table(), "CODEPAGE"), &t.table()[0]);
  SettingEntry& none = SettingOrBlank(t.table(), "NOSUCH");
  EXPECT_EQ(none.value, 0);
  EXPECT_STREQ(none.text, "");
  EXPECT_EQ(none.set, 0);
  none.value = 5;  // a caller's store does not stick
  EXPECT_EQ(SettingOrBlank(t.table(), "NOSUCH").value, 0);
}

struct LineCase {
  const char* line;
  int result;
  const char* key;      // row to look at, or null
  int value;
  const char* text;
  uint8_t set;
};

TEST(ParseSetting, Lines) {
  // ParseSetting returns 1 for a line it accepts, 0 for a blank or comment line, and -1 otherwise.
  // Keys match in any case, and ';' outside quotes starts a comment. Doubled quotes inside a
  // quoted value become one. A number row keeps its text, while a text row takes the text and its
  // leading number ("20,10,0" gives 20).
  const LineCase cases[] = {
      {"codepage = 1250", 1, "CODEPAGE", 1250, "852", 1},  // number row keeps its text
      {"  CodePage=1250 ; comment", 1, "CODEPAGE", 1250, "852", 1},
      {"TAXTABLE=   ", -1, "TAXTABLE", 0, "-", 0},          // trimmed to nothing after '='
      {"TAXTABLE=\" \"", 1, "TAXTABLE", 0, "-", 0},         // empty value ignored
      {"TAXTABLE=", -1, "TAXTABLE", 0, "-", 0},             // nothing after '='
      {"TAXTABLE=20,10,0", 1, "TAXTABLE", 20, "20,10,0", 1},
      {"ERRFILE = \"/tmp/a b;c.err\" ; where errors go", 1, "ERRFILE", 0, "/tmp/a b;c.err", 1},
      {"ERRFILE=say \"\"hi\"\"", 1, "ERRFILE", 0, "say \"hi\"", 1},
      {"ERRFILE=a=b", 1, "ERRFILE", 0, "a=b", 1},
      {"\"ERRFILE=x\"", 1, "ERRFILE", 0, "x", 1},           // enclosing quotes of the line
      {"\"ERR=FILE\"=x", -1, nullptr, 0, nullptr, 0},       // '=' protected by quotes
      {"; only a comment", 0, nullptr, 0, nullptr, 0},
      {"", 0, nullptr, 0, nullptr, 0},
      {" \t ", 0, nullptr, 0, nullptr, 0},
      {"[Setup]", -1, nullptr, 0, nullptr, 0},
      {"UNKNOWN=1", -1, nullptr, 0, nullptr, 0},
      {"#typ=0x12", 1, "#TYP", 0, "0", 1},                  // decimal conversion only
      {"#TYP=99999999999", 1, "#TYP", 2147483647, "0", 1},  // kept within 32 bits
      {"#TYP=-99999999999", 1, "#TYP", -2147483647 - 1, "0", 1},
  };
  for (const LineCase& c : cases) {
    SettingsTable t;
    std::string line = c.line;
    EXPECT_EQ(ParseSetting(line.data(), t.table()), c.result) << c.line;
    if (c.key) {
      const SettingEntry& row = t.row(c.key);
      EXPECT_EQ(row.value, c.value) << c.line;
      EXPECT_STREQ(row.text, c.text) << c.line;
      EXPECT_EQ(row.set, c.set) << c.line;
    }
  }
}

// A second assignment of an already set key still returns 1 but changes nothing. A value with a
// fraction stores 2 in value and 2.5 in real.
TEST(ParseSetting, RealValueAndFirstAssignmentWins) {
  SettingsTable t;
  char first[] = "TEXTHEAD=0";
  char second[] = "TEXTHEAD=1";
  char real[] = "CODEPAGE=2.5";
  EXPECT_EQ(ParseSetting(first, t.table()), 1);
  EXPECT_EQ(ParseSetting(second, t.table()), 1);
  EXPECT_EQ(t.row("TEXTHEAD").value, 0);
  EXPECT_EQ(ParseSetting(real, t.table()), 1);
  EXPECT_EQ(t.row("CODEPAGE").value, 2);
  EXPECT_DOUBLE_EQ(t.row("CODEPAGE").real, 2.5);
}

struct ArgumentCase {
  const char* argument;
  bool setting;
};

// The cases show that only words starting with '/' count, and a second '/' before any '=' makes
// the word a path. So "/tmp/a=b" is a path, while "/ERRFILE=/tmp/x.err" and "/" alone are
// settings.
TEST(IsSettingArgument, PathsAreNotSettings) {
  const ArgumentCase cases[] = {
      {"/TEXTHEAD=1", true},
      {"/ERRFILE=/tmp/x.err", true},
      {"/TEXTHEAD", true},            // no '=': a setting that ParseSetting refuses
      {"/home/a/JOB_P", false},
      {"/tmp/a=b", false},
      {"/", true},
      {"01", false},
      {"", false},
      {nullptr, false},
  };
  for (const ArgumentCase& c : cases) {
    EXPECT_EQ(IsSettingArgument(c.argument), c.setting) << (c.argument ? c.argument : "null");
  }
}

class LoaderTest : public testing::Test {
 protected:
  int Load(const std::vector<std::string>& arguments) { return Load(arguments, t); }

  int Load(const std::vector<std::string>& arguments, SettingsTable& table) {
    // The program path goes first, as argv[0] would be, so the arguments start at index 1.
    std::vector<std::string> args = {"/opt/prog/dovremik"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // The numbers are the results the loader returns, as the tests show: 231 when neither file
    // exists, 235 for a bad argument and 232 when no register line is found.
    const SettingsSource source{table.table(), &table.registerRow(), local, beside, 231, 235, 232,
                                true};
    return LoadSettingsFrom(source, "01", static_cast<int>(argv.size()), argv.data());
  }

  testsupport::TempDir here;   // stands for the current directory
  testsupport::TempDir there;  // stands for the program's directory
  std::string local = here.File("dovremik.ini");
  std::string beside = there.File("dovremik.ini");
  SettingsTable t;
};

TEST_F(LoaderTest, NoFileAnywhere) {
  // Without a file the loader does not apply the arguments either, so TEXTHEAD stays unset.
  EXPECT_EQ(Load({"/TEXTHEAD=0"}), 231);
  EXPECT_STREQ(t.registerRow().name, "01");  // named even so
  EXPECT_EQ(t.row("TEXTHEAD").set, 0);
}

TEST_F(LoaderTest, RegisterLineFromTheFile) {
  // The file line whose key is the register name "01" fills the register row: text "2,5" and value
  // 2 from its leading number. "02" belongs to another register and is ignored.
  here.Write("dovremik.ini", "[Setup]\n01=2,5\n02=3,5\n");
  EXPECT_EQ(Load({}), 0);
  EXPECT_STREQ(t.registerRow().name, "01");
  EXPECT_STREQ(t.registerRow().text, "2,5");
  EXPECT_EQ(t.registerRow().value, 2);
  EXPECT_EQ(t.registerRow().set, 1);
}

TEST_F(LoaderTest, RegisterLineMissing) {
  here.Write("dovremik.ini", "02=3,5\n");
  EXPECT_EQ(Load({}), 232);
}

TEST_F(LoaderTest, RegisterLineFromAnArgument) {
  here.Write("dovremik.ini", "02=3,5\n");
  // An argument can supply the register line that the file lacks.
  EXPECT_EQ(Load({"/01=1,4"}), 0);
  EXPECT_STREQ(t.registerRow().text, "1,4");
}

TEST_F(LoaderTest, SecondPlaceWhenTheFirstIsMissing) {
  // With no file in the current directory, the program's directory is tried.
  there.Write("dovremik.ini", "01=4,5\n");
  EXPECT_EQ(Load({}), 0);
  EXPECT_STREQ(t.registerRow().text, "4,5");
}

TEST_F(LoaderTest, DirectoryOfTheNameIsNoFile) {
  // A directory with the file's name does not count, so the search goes on to the second place.
  std::filesystem::create_directory(here.File("dovremik.ini"));
  there.Write("dovremik.ini", "01=4,5\n");
  EXPECT_EQ(Load({}), 0);
  EXPECT_STREQ(t.registerRow().text, "4,5");
}

TEST_F(LoaderTest, FirstPlaceWins) {
  here.Write("dovremik.ini", "01=1,5\n");
  there.Write("dovremik.ini", "01=4,5\n");
  EXPECT_EQ(Load({}), 0);
  EXPECT_STREQ(t.registerRow().text, "1,5");
}

TEST_F(LoaderTest, NameInAnotherCase) {
  there.Write("DOVREMIK.INI", "01=4,5\n");
  EXPECT_EQ(Load({}), 0);
  EXPECT_STREQ(t.registerRow().text, "4,5");
}

TEST_F(LoaderTest, FileBeforeArguments) {
  // File lines are read before the arguments, and the first assignment wins. The file's TEXTHEAD=0
  // therefore stays, while CODEPAGE, unset in the file, takes the argument's 1250.
  here.Write("dovremik.ini", "01=1,5\nTEXTHEAD=0\nTEXTHEAD=1\n");
  EXPECT_EQ(Load({"/TEXTHEAD=1", "/CODEPAGE=1250"}), 0);
  EXPECT_EQ(t.row("TEXTHEAD").value, 0);
  EXPECT_EQ(t.row("CODEPAGE").value, 1250);
}

TEST_F(LoaderTest, BadArgumentsEndLoading) {
  here.Write("dovremik.ini", "01=1,5\n");
  // Loading stops at the first bad argument with 235, so the later valid "/CODEPAGE=1250" is never
  // applied. "ERRFILE=" plus 120 characters is 128 after the slash, one more than the loader
  // takes.
  const std::vector<std::vector<std::string>> bad = {
      {"/TAXTABLE=", "/CODEPAGE=1250"},
      {"/NOSUCHKEY=1", "/CODEPAGE=1250"},
      {"/CODEPAGE", "/CODEPAGE=1250"},
      {"/ERRFILE=" + std::string(120, 'x'), "/CODEPAGE=1250"},  // 128 after the slash
  };
  for (const auto& arguments : bad) {
    SettingsTable fresh;
    EXPECT_EQ(Load(arguments, fresh), 235) << arguments[0];
    EXPECT_EQ(fresh.row("CODEPAGE").set, 0) << arguments[0];
  }
}

TEST_F(LoaderTest, ArgumentOf127CharactersIsTaken) {
  here.Write("dovremik.ini", "01=1,5\n");
  // "ERRFILE=" is 8 characters, plus 119 gives exactly 127 after the slash.
  const std::string name = std::string(119, 'x');
  EXPECT_EQ(Load({"/ERRFILE=" + name}), 0);
  EXPECT_EQ(t.row("ERRFILE").text, name);
}

TEST_F(LoaderTest, PathsAndProgramSlotAreNotSettings) {
  here.Write("dovremik.ini", "01=1,5\n");
  EXPECT_EQ(Load({"/home/a/JOB_P", "/ERRFILE=/tmp/x.err", "P0"}), 0);
  EXPECT_STREQ(t.row("ERRFILE").text, "/tmp/x.err");
}

TEST_F(LoaderTest, FileDetails) {
  const std::string longLine = "ERRFILE=" + std::string(130, 'y');
  // The loader passes over comments, blank and stray lines and "[Setup]". An empty value leaves
  // its row unset, and an over-long line is cut to 127 characters (119 of value after "ERRFILE=").
  // A "\r\n" line end, or none on the last line, still reads.
  here.Write("dovremik.ini", "; comment\n\n   \n[Setup]\nstray words\nTAXTABLE=   \n" + longLine +
                                 "\r\n01=1,5");  // last line without a line feed
  EXPECT_EQ(Load({}), 0);
  EXPECT_EQ(t.row("TAXTABLE").set, 0);
  EXPECT_EQ(std::string(t.row("ERRFILE").text), longLine.substr(8, 127 - 8));
  EXPECT_STREQ(t.registerRow().text, "1,5");
}

TEST_F(LoaderTest, CtrlZEndsTheFile) {
  // A Ctrl-Z byte (0x1A) ends reading. TEXTHEAD before it is stored, but the register line after
  // it is never seen, so loading returns 232.
  here.Write("dovremik.ini", std::string("TEXTHEAD=0\n\x1A\n01=1,5\n"));
  EXPECT_EQ(Load({}), 232);
  EXPECT_EQ(t.row("TEXTHEAD").value, 0);
}

}  // namespace
