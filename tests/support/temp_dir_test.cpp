/*
 * Tests TempDir, the whole-file helpers and CurrentDir against the real filesystem.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

TEST(TempDir, FreshAndRemovedWithItsFiles) {
  std::string path;
  {
    testsupport::TempDir a("tdtest");
    testsupport::TempDir b("tdtest");
    path = a.Path();
    EXPECT_NE(a.Path(), b.Path());
    // rfind at position 0 succeeds only when the name starts with "tdtest-".
    EXPECT_EQ(fs::path(path).filename().string().rfind("tdtest-", 0), 0u);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::is_empty(path));
    // The bytes include a NUL and CR LF, which must survive unchanged.
    EXPECT_EQ(a.Write("x.bin", std::string("a\0\r\n", 4)), path + "/x.bin");
    // The subdirectory must exist before Write can put a file in it, and remove_all must take it
    // too.
    fs::create_directory(a.File("sub"));
    a.Write("sub/y", "y");
    EXPECT_TRUE(a.Exists("sub/y"));
    EXPECT_EQ(a.Read("x.bin"), std::string("a\0\r\n", 4));
    EXPECT_EQ(a.Read("missing"), "");
    EXPECT_FALSE(a.Exists("missing"));
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(Files, WholeFilesByteForByte) {
  testsupport::TempDir dir("files");
  const std::vector<uint8_t> bytes = {0, 0xFF, 0x1A, '\n', '\r'};
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.File("b"), bytes));
  EXPECT_EQ(testsupport::ReadFileBytes(dir.File("b")), bytes);
  // A second write replaces the old content, so five bytes become one.
  ASSERT_TRUE(testsupport::WriteFile(dir.File("b"), "x"));  // replaced, not appended
  EXPECT_EQ(testsupport::ReadFile(dir.File("b")), "x");
  // Writing fails when the parent directory does not exist.
  EXPECT_FALSE(testsupport::WriteFile(dir.File("no/such/dir"), "x"));
}

TEST(CurrentDir, GoesBackAfterwards) {
  testsupport::TempDir dir("cwd");
  const fs::path before = fs::current_path();
  {
    testsupport::CurrentDir here(dir.Path());
    // canonical is needed because the temp path may pass through symbolic links, while
    // current_path returns the resolved path.
    EXPECT_EQ(fs::current_path(), fs::canonical(dir.Path()));
  }
  EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
