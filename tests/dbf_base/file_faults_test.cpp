// File failures that a disk gives rarely (full, short, refused), made through
// the context's file calls.
#include "dbf/context4.h"
#include "dbf/error4.h"
#include "dbf/file4.h"
#include "dbf/io4.h"
#include "tests/dbf_base/reporter_standin.h"
#include "tests/support/failing_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

using namespace testsupport;

class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place to make a unique directory, which is why it
    // gets the string's own buffer.
    std::string pattern = (fs::temp_directory_path() / "dbf_faults_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // db4init comes before context.io is set, because db4init installs io4posix and would
    // overwrite the test table.
    db4init(&context);
    context.io = &io;
    // Emptied so that the counts below see only this test's reports.
    reported_errors().clear();
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  std::string path(const char* name) const { return (dir / name).string(); }
  void write_file(const char* name, const std::string& bytes) const {
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // test opens the file.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  static std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    // Collects every byte up to end of file in binary mode, so nothing is translated.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Each test gets its own copy of io4posix, so swapping an entry touches only this fixture.
  db4io io = io4posix;
  fs::path dir;
  db4context context{};
};

TEST_F(FileFaults, DbInitInstallsTheSystemCalls) {
  db4context fresh;
  db4init(&fresh);
  EXPECT_EQ(fresh.io, &io4posix);
  EXPECT_EQ(&io4of(&fresh), &io4posix);
  EXPECT_EQ(&io4of(nullptr), &io4posix);
  fresh.io = nullptr;
  EXPECT_EQ(&io4of(&fresh), &io4posix);
}

TEST_F(FileFaults, WritesThatDoNotGetEverythingOut) {
  struct Case {
    const char* what;
    ssize_t (*pwrite)(int, const void*, size_t, off_t);
    const char* left;  // the file afterwards
  } cases[] = {
      {"full disk", DiskFull, ""},
      {"full after four bytes", DiskOf<4>, "abcd"},
      {"stalled", Stalled, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reported_errors().clear();
    context.error_code = 0;
    const std::string name = path("OUT.BIN");
    // Each case starts from a missing OUT.BIN, not the previous case's file.
    fs::remove(name);
    db4file file;
    ASSERT_EQ(disk4create(&file, &context, name.c_str(), 0), 0);
    // Swapped after the create, so only the writes meet the failing pwrite.
    io.pwrite = c.pwrite;
    EXPECT_EQ(disk4write(&file, 0, "abcdef", 6), -120);
    EXPECT_EQ(context.error_code, -120);
    ASSERT_EQ(reported_errors().size(), 1u);
    EXPECT_EQ(reported_errors()[0], (reported_error{false, -120, {name}}));

    // Through a write buffer the failure comes with the flush.
    context.error_code = 0;
    char buffer[1024];
    db4writer writer;
    disk4writer_init(&writer, &file, 0, buffer, sizeof buffer);
    // Six bytes fit in the 1024-byte buffer, so only the flush reaches pwrite.
    EXPECT_EQ(disk4writer_write(&writer, "abcdef", 6), 0);
    EXPECT_EQ(disk4writer_flush(&writer), -120);
    EXPECT_EQ(reported_errors().back(), (reported_error{false, -120, {name}}));

    // Put back before close, so close is judged only by the code still in the context.
    io.pwrite = io4posix.pwrite;
    EXPECT_EQ(disk4close(&file), -1);  // the context still holds -120
    EXPECT_EQ(read_file(name), c.left);
  }
}

TEST_F(FileFaults, ShortWritesAreCarriedOnToTheEnd) {
  const std::string name = path("OUT.BIN");
  db4file file;
  ASSERT_EQ(disk4create(&file, &context, name.c_str(), 0), 0);
  io.pwrite = Trickle;
  // Partial writes are carried on until all 8 bytes sit at offsets 2 to 9; the first two bytes
  // read back as zeros.
  EXPECT_EQ(disk4write(&file, 2, "abcdefgh", 8), 0);
  EXPECT_EQ(disk4close(&file), 0);
  EXPECT_EQ(read_file(name), std::string("\0\0abcdefgh", 10));
  EXPECT_TRUE(reported_errors().empty());
}

TEST_F(FileFaults, FileThatRefusesWritingCannotBeOpenedOrCreated) {
  write_file("RO.DBF", "abc");
  // The path RefuseWriting turns away.
  RefusedName() = path("RO.DBF");
  const std::string refused = RefusedName();
  const char* name = refused.c_str();
  io.open = RefuseWriting;
  db4file file;

  EXPECT_EQ(disk4open(&file, &context, name, 0), -60);
  EXPECT_EQ(context.error_code, -60);
  EXPECT_EQ(reported_errors().back(), (reported_error{false, -60, {"File Name:", refused}}));
  EXPECT_EQ(disk4is_open(&file), 0);

  context.error_code = 0;
  context.keep_existing_files = 0;  // a create that would empty it
  EXPECT_EQ(disk4create(&file, &context, name, 0), -20);
  EXPECT_EQ(context.error_code, -20);
  EXPECT_EQ(reported_errors().back(), (reported_error{false, -20, {"File Name:", refused}}));
  EXPECT_EQ(reported_errors().size(), 2u);

  // With their reports switched off the codes are states and nothing is said.
  reported_errors().clear();
  context.error_code = 0;
  context.report_open_failure = 0;
  context.report_create_failure = 0;
  // With the report switch off, the open gives state code 70 instead of -60.
  EXPECT_EQ(disk4open(&file, &context, name, 0), 70);
  EXPECT_EQ(context.error_code, 70);
  // error_code still holds 70 here, yet the create runs and returns 60.
  EXPECT_EQ(disk4create(&file, &context, name, 0), 60);
  EXPECT_EQ(context.error_code, 60);
  EXPECT_TRUE(reported_errors().empty());
  EXPECT_EQ(read_file(name), "abc");
}

TEST_F(FileFaults, ReplaceWhoseReopenFails) {
  write_file("MAIN.DBF", "main");
  write_file("WORK.TMP", "replacement");
  const std::string main_name = path("MAIN.DBF");
  const std::string work_name = path("WORK.TMP");
  db4file file, other;
  ASSERT_EQ(disk4open(&file, &context, main_name.c_str(), 0), 0);
  ASSERT_EQ(disk4open(&other, &context, work_name.c_str(), 1), 0);

  // Swapped after both opens succeed, so only the open inside disk4replace fails.
  io.open = NoHandles;
  // Replace returns -1, leaves -60 in the context and makes one report for MAIN.DBF.
  EXPECT_EQ(disk4replace(&file, &other), -1);
  EXPECT_EQ(context.error_code, -60);
  ASSERT_EQ(reported_errors().size(), 1u);
  EXPECT_EQ(reported_errors()[0], (reported_error{false, -60, {"File Name:", main_name}}));
  // The other file took the place all the same; only the reopen is missing.
  EXPECT_EQ(disk4is_open(&file), 0);
  EXPECT_EQ(disk4is_open(&other), 0);
  EXPECT_FALSE(fs::exists(work_name));
  EXPECT_EQ(read_file(main_name), "replacement");
}

}  // namespace
