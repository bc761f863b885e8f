#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "frame/ini_edit.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

class IniFile : public ::testing::Test {
 protected:
  bool Store(long value) { return StoreIniValue(path, "Setup", "0", value); }

  testsupport::TempDir dir{"ini-edit"};
  std::string path = dir.File("settings.ini");
};

struct IniCase {
  const char* what;
  const char* before;
  long value;
  const char* after;
};

const IniCase IniCases[] = {
    {"section added at the end", "01=15\n", 75, "01=15\n[Setup]\n0=75\n"},
    {"last line without its line end", "01=15", 75, "01=15\n[Setup]\n0=75\n"},
    {"entry replaced in place, line ends kept",
     "01=15\r\n[Setup]\r\nfoo=1\r\n0=12\r\n[Other]\r\n0=3\r\n", 75,
     "01=15\r\n[Setup]\r\nfoo=1\r\n0=75\r\n[Other]\r\n0=3\r\n"},
    {"entry added after the section's last line", "[Setup]\nA=1\n\n[Next]\nB=2\n", 7,
     "[Setup]\nA=1\n0=7\n\n[Next]\nB=2\n"},
    {"section and key found whatever their case and blanks", "[ setup ]\r\n 0 = 12 \r\n", 0,
     "[ setup ]\r\n0=0\r\n"},
    {"a comment is no entry", "[Setup]\n;0=75\n", 75, "[Setup]\n;0=75\n0=75\n"},
    {"the key of another section does not count", "[Other]\n0=75\n", 75,
     "[Other]\n0=75\n[Setup]\n0=75\n"},
};

class IniEdit : public IniFile, public ::testing::WithParamInterface<IniCase> {};

TEST_P(IniEdit, ChangesOnlyTheEntry) {
  const IniCase& c = GetParam();
  WriteFile(path, c.before);
  EXPECT_TRUE(Store(c.value));
  EXPECT_EQ(ReadFile(path), c.after);
}

INSTANTIATE_TEST_SUITE_P(Files, IniEdit, ::testing::ValuesIn(IniCases));

TEST_F(IniFile, SameValueLeavesTheFileAlone) {
  WriteFile(path, "; mine\n[Setup]\n0 = 75\n");
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  EXPECT_FALSE(Store(75));
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(ReadFile(path), "; mine\n[Setup]\n0 = 75\n");
  // Another value goes through a new file.
  EXPECT_TRUE(Store(76));
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(ReadFile(path), "; mine\n[Setup]\n0=76\n");
}

TEST_F(IniFile, RewrittenFileKeepsItsPermissions) {
  WriteFile(path, "[Setup]\n0=1\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(Store(2));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Binds root too: the replacement file cannot be made where a directory
// holds its name.
TEST_F(IniFile, ReplacementThatCannotBeMadeLeavesEverythingAsItWas) {
  WriteFile(path, "[Setup]\n0=1\n");
  fs::create_directory(path + ".new");
  EXPECT_FALSE(Store(75));
  EXPECT_EQ(ReadFile(path), "[Setup]\n0=1\n");
  EXPECT_TRUE(fs::is_directory(path + ".new"));
}

TEST_F(IniFile, UnwritableFileKeepsItsEntry) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  WriteFile(path, "[Setup]\n0=1\n");
  fs::permissions(path, fs::perms::owner_read);
  EXPECT_FALSE(Store(75));
  EXPECT_EQ(ReadFile(path), "[Setup]\n0=1\n");
  fs::permissions(path, fs::perms::owner_all);
}

TEST_F(IniFile, MissingFileIsNotCreated) {
  EXPECT_FALSE(Store(75));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
