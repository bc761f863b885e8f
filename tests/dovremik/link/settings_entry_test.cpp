/*
 * Tests StoreModelType, which writes a model code as key 0 under [Setup] in the settings file, and
 * ParseTaxTable, which reads the TAXTABLE setting into a rate array. The fixture makes a temporary
 * directory the current one and points ExeIniPath into its exe subdirectory, so that the choice
 * between the two files can be checked. The cases show that the current directory's file is edited
 * first, that an upper-case name is found, and that its line endings are kept. They also show that
 * a write that fails or is refused leaves the file as it was with JobStatus still 0, and that a
 * missing file is not created.
 */
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dovremik/link/model_setting.h"
#include "tests/dovremik/link/link_fixture.h"
#include "tests/support/failing_io.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

// A scratch directory as the current directory; the program's own
// directory is a second one.
class SettingsFileTest : public ::testing::Test {
 protected:
  // The exe subdirectory stands for the program's own directory; ExeIniPath names its settings
  // file whether or not a test creates it.
  void SetUp() override {
    ResetJobState();
    fs::create_directory(dir_ / "exe");
    ExeIniPath = (dir_ / "exe" / "dovremik.ini").string();
  }
  void TearDown() override {
    std::error_code ec;
    // A test may leave the file read-only; owner permissions are given back before the directory
    // is removed, and the error code keeps a missing file from throwing.
    fs::permissions(dir_ / "dovremik.ini", fs::perms::owner_all, ec);
    ResetJobState();
  }

  // Members are built in declaration order, so temp_ exists before dir_ and here_ read its path.
  testsupport::TempDir temp_{"dovremik-ini"};
  fs::path dir_{temp_.Path()};
  testsupport::CurrentDir here_{temp_.Path()};
};

// The edit itself is the frame's (its suite checks it); here: which file
// and key the first program's model code goes to.
TEST_F(SettingsFileTest, CodeGoesUnderSetupInTheCurrentDirectorysFile) {
  // Both files exist, but only the current directory's file gets the section, appended after its
  // existing line.
  WriteFile("dovremik.ini", "01=15\n");
  WriteFile(dir_ / "exe" / "dovremik.ini", "01=16\n");
  StoreModelType(75);
  EXPECT_EQ(ReadFile("dovremik.ini"), "01=15\n[Setup]\n0=75\n");
  EXPECT_EQ(ReadFile(dir_ / "exe" / "dovremik.ini"), "01=16\n");
  EXPECT_EQ(JobStatus, 0);
}

// With no file in the current directory, the program directory's file is edited. An upper-case
// file then created in the current directory is found and gets CRLF lines like its own, while the
// program directory's file keeps 0=3.
TEST_F(SettingsFileTest, FileFoundInTheProgramDirectoryOrByAnotherCase) {
  WriteFile(dir_ / "exe" / "dovremik.ini", "01=15\n");
  StoreModelType(3);
  EXPECT_EQ(ReadFile(dir_ / "exe" / "dovremik.ini"), "01=15\n[Setup]\n0=3\n");
  WriteFile("DOVREMIK.INI", "01=15\r\n");
  StoreModelType(4);
  EXPECT_EQ(ReadFile("DOVREMIK.INI"), "01=15\r\n[Setup]\r\n0=4\r\n");
  EXPECT_EQ(ReadFile(dir_ / "exe" / "dovremik.ini"), "01=15\n[Setup]\n0=3\n");
}

TEST_F(SettingsFileTest, TypeSettingLeavesTheKeyAtZero) {
  // #TYP is set to 75, yet the code still goes under key 0 and replaces the existing 0=1 in place
  // without adding a second section.
  char line[] = "#TYP=75";
  ASSERT_EQ(ParseSetting(line, Settings), 1);
  WriteFile("dovremik.ini", "[Setup]\n0=1\n");
  StoreModelType(3);
  EXPECT_EQ(ReadFile("dovremik.ini"), "[Setup]\n0=3\n");
}

// Binds root too: the replacement is made but cannot be written.
TEST_F(SettingsFileTest, ReplacementThatCannotBeMadeLeavesEverythingAsItWas) {
  WriteFile("dovremik.ini", "[Setup]\n0=1\n");
  {
    // The failure lasts only for the scope of full, so the read and the checks below run normally.
    testsupport::FilesCannotGrow full;
    StoreModelType(75);
  }
  EXPECT_EQ(ReadFile("dovremik.ini"), "[Setup]\n0=1\n");
  EXPECT_EQ(JobStatus, 0);
}

TEST_F(SettingsFileTest, UnwritableFileKeepsItsEntryAndTheJobGoesOn) {
  // Root ignores permission bits, so the write would succeed and the test would show nothing.
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  WriteFile("dovremik.ini", "[Setup]\n0=1\n");
  fs::permissions("dovremik.ini", fs::perms::owner_read);
  StoreModelType(75);
  EXPECT_EQ(ReadFile("dovremik.ini"), "[Setup]\n0=1\n");
  EXPECT_EQ(JobStatus, 0);
}

TEST_F(SettingsFileTest, MissingFileIsNotCreated) {
  StoreModelType(75);
  EXPECT_FALSE(fs::exists("dovremik.ini"));
  EXPECT_FALSE(fs::exists(dir_ / "exe" / "dovremik.ini"));
  EXPECT_EQ(JobStatus, 0);
}

// The TAXTABLE text, the JobStatus expected after parsing, and all 8 slots of the array
// afterwards.
struct TaxTableCase {
  const char* text;
  int status;
  double expect[8];
};

// Slot 0 and unparsed slots keep their start values. An empty field in the middle gives 0, but a
// trailing empty field leaves its slot at 5, and an eighth value has no slot. 100 and -1 are still
// stored, but they set 235 and make the call return false.
const TaxTableCase TaxTables[] = {
    {"20,10,0", 0, {-1, 20, 10, 0, 5, 5, 5, 5}},
    {"20,,10", 0, {-1, 20, 0, 10, 5, 5, 5, 5}},
    {"19.5", 0, {-1, 19.5, 5, 5, 5, 5, 5, 5}},
    {"20,10,", 0, {-1, 20, 10, 5, 5, 5, 5, 5}},
    {"1,2,3,4,5,6,7,8", 0, {-1, 1, 2, 3, 4, 5, 6, 7}},
    {"20,100", 235, {-1, 20, 100, 5, 5, 5, 5, 5}},
    {"-1", 235, {-1, -1, 5, 5, 5, 5, 5, 5}},
};

TEST(TaxTable, ParsesTheSetting) {
  for (const TaxTableCase& c : TaxTables) {
    std::string text = c.text;
    // The setting points into the local string, so the string has to live until the parse is done.
    Setting("TAXTABLE").text = text.data();
    double rates[8] = {-1, 5, 5, 5, 5, 5, 5, 5};
    JobStatus = 0;
    EXPECT_EQ(ParseTaxTable(rates, 7), c.status == 0) << c.text;
    EXPECT_EQ(JobStatus, c.status) << c.text;
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(rates[i], c.expect[i]) << c.text << " " << i;
  }
  // Puts back the built-in settings so that TAXTABLE no longer points at the loop's string.
  ResetJobState();
}

}  // namespace
