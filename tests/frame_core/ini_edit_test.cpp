/*
 * Tests StoreIniValue, which writes one numeric key into a named section of an existing INI file.
 * The parameterised cases show where an entry is replaced or added. Further tests cover an
 * unchanged value, kept permissions, a full disk, a read-only file, many writers at once and a
 * missing file. The concurrent test forks writer processes released together by closing a pipe,
 * then checks that no line was lost and that no temporary file is left beside the INI file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/ini_edit.h"
#include "tests/support/failing_io.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

// Runs work in a child process that first waits until every copy of the
// barrier pipe's write end is closed.  The child's exit code is 0 when work
// returned true.
pid_t StartChild(const int* barrier, const std::function<bool()>& work) {
  // In the parent, fork returns the child's pid, or -1 on failure, and either is handed back to
  // the caller.
  pid_t pid = fork();
  if (pid != 0) return pid;
  close(barrier[1]);
  char byte;
  // read blocks until it returns 0 (end of file), which happens once the parent and every child
  // have closed the write end. A negative result is retried. Each child closes its own copy first,
  // or the read would never end.
  while (read(barrier[0], &byte, 1) < 0) {
  }
  // _exit skips the parent's exit handlers and does not flush stdio buffers copied by fork, so
  // only the exit code reaches the parent.
  _exit(work() ? 0 : 1);
}

// The child's exit code; -1 when it did not exit by itself.
int ExitCode(pid_t pid) {
  int status = 0;
  // waitpid is repeated when a signal interrupts it; any other error gives -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

// Each line with its "\r\n".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  // A final line without "\r\n" is still returned, ending at the end of the text.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    end = end == std::string::npos ? text.size() : end + 2;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

class IniFile : public ::testing::Test {
 protected:
  // Every test stores key "0" of section "Setup". StoreIniValue returns true when it rewrote the
  // file and false when nothing was written.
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

// Each case gives the file before and after storing the value under key 0. For example, "01=15"
// without a line end gets "\n" before a new "[Setup]" section. A new entry goes after the
// section's last non-blank line. A replaced entry keeps the file's "\r\n" line ends but loses its
// blanks.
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
  // Comparing inode numbers tells a rewrite, which puts a new file in place, apart from leaving
  // the file untouched.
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
  // Only the rewritten entry is normalised to "0=76"; the comment and the section line keep their
  // form.
  EXPECT_EQ(ReadFile(path), "; mine\n[Setup]\n0=76\n");
}

TEST_F(IniFile, RewrittenFileKeepsItsPermissions) {
  WriteFile(path, "[Setup]\n0=1\n");
  // Mode 0640, which differs from a typical default, so a replacement made with default
  // permissions would be caught.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_TRUE(Store(2));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Binds root too: the replacement is made but cannot be written.
TEST_F(IniFile, ReplacementThatCannotBeMadeLeavesEverythingAsItWas) {
  WriteFile(path, "[Setup]\n0=1\n");
  {
    // FilesCannotGrow holds only within this block. The failed store must leave neither a changed
    // file nor its replacement behind.
    testsupport::FilesCannotGrow full;
    EXPECT_FALSE(Store(75));
  }
  EXPECT_EQ(ReadFile(path), "[Setup]\n0=1\n");
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"settings.ini"});
}

TEST_F(IniFile, UnwritableFileKeepsItsEntry) {
  // Mode bits do not stop root from writing, so the store would succeed and the test would mean
  // nothing.
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  WriteFile(path, "[Setup]\n0=1\n");
  fs::permissions(path, fs::perms::owner_read);
  EXPECT_FALSE(Store(75));
  EXPECT_EQ(ReadFile(path), "[Setup]\n0=1\n");
  fs::permissions(path, fs::perms::owner_all);
}

// Copies for registers of different models store their types in one file
// at the same moment.  The long comment makes every rewrite take a while, so
// that the writers overlap.
TEST_F(IniFile, WritersAtOnceEachLeaveTheirEntryInAWholeFile) {
  // 3000 comment lines of 40 bytes each make the file about 120000 bytes, so each rewrite takes
  // long enough for the writers to overlap.
  std::string head = "; shop registers\r\n01=15\r\n02=12,9600\r\n";
  for (int i = 0; i < 3000; ++i) head += "; a comment that the writers must keep\r\n";
  head += "[Setup]\r\n";
  const std::string tail = "[Other]\r\n1=3\r\n";
  // Keys 1 to 7 are new and must each appear exactly once after the run, whatever order the
  // writers finished in.
  const std::vector<std::string> added = {"1=101\r\n", "2=102\r\n", "3=103\r\n", "4=104\r\n",
                                          "5=105\r\n", "6=106\r\n", "7=107\r\n"};
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteFile(path, head + "0=12\r\n" + tail);
    int barrier[2];
    ASSERT_EQ(pipe(barrier), 0);
    std::vector<pid_t> writers;
    // Eight writers store key k with value 100 + k; key 0 replaces the existing "0=12".
    for (int key = 0; key < 8; ++key) {
      pid_t writer = StartChild(barrier, [&, key] {
        return StoreIniValue(path, "Setup", std::to_string(key), 100 + key);
      });
      EXPECT_GT(writer, 0);
      if (writer > 0) writers.push_back(writer);
    }
    // The parent closes both pipe ends only after all forks, which releases every writer at the
    // same moment.
    close(barrier[0]);
    close(barrier[1]);
    // A writer whose StoreIniValue returned false exits with 1, and each writer must report 0.
    for (pid_t writer : writers) EXPECT_EQ(ExitCode(writer), 0);

    // Key 0 is replaced where it stood, the others follow it in any order.
    const std::string after = ReadFile(path);
    const std::string start = head + "0=100\r\n";
    ASSERT_TRUE(after.starts_with(start) && after.ends_with(tail) &&
                after.size() >= start.size() + tail.size())
        << "the user's lines or the replaced entry are lost; the file ends in:\n"
        << after.substr(after.size() - std::min<size_t>(after.size(), 200));
    std::vector<std::string> middle =
        Lines(after.substr(start.size(), after.size() - start.size() - tail.size()));
    std::sort(middle.begin(), middle.end());
    EXPECT_EQ(middle, added);
    // No temporary file may remain once every writer has finished.
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"settings.ini"});
    // Stops after the first failing round so one fault does not repeat twenty times.
    if (HasFailure()) break;
  }
}

TEST_F(IniFile, MissingFileIsNotCreated) {
  EXPECT_FALSE(Store(75));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
