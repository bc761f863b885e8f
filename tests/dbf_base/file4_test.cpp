/*
 * Runs the disk4 file layer against real files in a fresh temporary directory for each test. It
 * covers open and create under the context's report and keep switches, reads and writes at
 * offsets, lengths, locks, delete-on-close, temporary names, replace, and the buffered db4reader
 * and db4writer. Every test goes through BaseFiles, whose db4context is the state all calls share:
 * a failure code left in context.error_code makes the later calls answer e4pending, so each test
 * puts it back to 0 after an expected failure. Library reports are read back through
 * reported_errors(). FileFaults adds a db4io table per test whose entries the tests swap for
 * failing calls.
 */
#include "dbf/context4.h"
#include "dbf/error4.h"
#include "dbf/file4.h"
#include "dbf/io4.h"
#include "tests/support/failing_io.h"
#include "tests/support/files.h"
#include "tests/support/reporter_log.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace testsupport;

// A fresh directory and a context with the start switches.
class BaseFiles : public ::testing::Test {
 protected:
  // Turns on the reports for failed opens and creates, and has creates refuse a file that already
  // exists. Single tests switch these off to reach the quiet codes r4not_opened and r4not_created,
  // or a create that empties the file. LogLibraryReports lets the tests read the library's reports
  // back from reported_errors().
  void SetUp() override {
    context.report_open_failure = 1;
    context.report_create_failure = 1;
    context.keep_existing_files = 1;
    testsupport::LogLibraryReports();
  }

  // Joins a name onto this test's own directory, so no test touches files outside it.
  std::string path(const char* name) const { return (dir / name).string(); }

  void write_file(const char* name, const std::string& bytes) const { testsupport::WriteFile(path(name), bytes); }

  static std::string read_file(const std::string& name) { return testsupport::ReadFile(name); }

  // Declared before dir because members are built in declaration order and dir is initialised from
  // temp.Path().
  testsupport::TempDir temp{"dbf_files"};
  fs::path dir{temp.Path()};
  // Value-initialised, so every switch and error_code start at 0 and io is null; io4of answers a
  // null io with io4posix (see DbInitInstallsTheSystemCalls).
  db4context context{};
};

TEST_F(BaseFiles, OpenMissingFileByReportSwitch) {
  const std::string missing = path("MISSING.DBF");
  db4file file;
  // With report_open_failure on, a missing file gives e4open, stores it in the context and reports
  // it with the label and the path.
  EXPECT_EQ(disk4open(&file, &context, missing.c_str(), 0), e4open);
  EXPECT_EQ(context.error_code, e4open);
  EXPECT_EQ(reported_errors().back(), (reported_error{false, e4open, {"File Name:", missing}}));
  EXPECT_EQ(disk4is_open(&file), 0);

  // Cleared first, because a failure code still in the context makes layer calls return e4pending
  // (see ReadsAtOffsetsAndShortReads).
  context.error_code = 0;
  context.report_open_failure = 0;
  reported_errors().clear();
  // With the report switch off, the same failure becomes the state code r4not_opened, which is
  // stored in the context but not reported.
  EXPECT_EQ(disk4open(&file, &context, missing.c_str(), 0), r4not_opened);
  EXPECT_EQ(context.error_code, r4not_opened);
  EXPECT_TRUE(reported_errors().empty());

  // The next open starts from 0 again.
  write_file("THERE.DBF", "x");
  const std::string there = path("THERE.DBF");
  // Runs even though error_code still holds r4not_opened, so that state code does not block the
  // call.
  EXPECT_EQ(disk4open(&file, &context, there.c_str(), 1), 0);
  EXPECT_EQ(context.error_code, 0);
  EXPECT_NE(file.name, there.c_str());  // the layer's own copy
  EXPECT_STREQ(file.name, there.c_str());
  EXPECT_EQ(disk4close(&file), 0);
  EXPECT_EQ(file.handle, -1);
}

TEST_F(BaseFiles, CreateKeepsOrEmptiesExistingFiles) {
  write_file("OLD.DBF", "old contents");
  const std::string old_name = path("OLD.DBF");
  db4file file;
  // keep_existing_files is on, so creating over OLD.DBF fails with e4create and leaves its bytes
  // as they were.
  EXPECT_EQ(disk4create(&file, &context, old_name.c_str(), 0), e4create);
  EXPECT_EQ(reported_errors().back(), (reported_error{false, e4create, {"File Name:", old_name}}));
  EXPECT_EQ(read_file(old_name), "old contents");

  context.error_code = 0;
  context.report_create_failure = 0;
  // With the report switch off, the same refusal becomes r4not_created and makes no new report.
  EXPECT_EQ(disk4create(&file, &context, old_name.c_str(), 0), r4not_created);
  EXPECT_EQ(context.error_code, r4not_created);

  context.keep_existing_files = 0;
  // error_code still holds r4not_created, yet this create runs: with keep_existing_files off it
  // empties the existing file and sets the code back to 0.
  EXPECT_EQ(disk4create(&file, &context, old_name.c_str(), 0), 0);
  EXPECT_EQ(context.error_code, 0);
  EXPECT_EQ(disk4length(&file), 0);
  EXPECT_EQ(disk4close(&file), 0);

  const std::string nowhere = path("no/such/dir.dbf");
  // A directory that does not exist also ends in r4not_created, because the create report is still
  // off.
  EXPECT_EQ(disk4create(&file, &context, nowhere.c_str(), 0), r4not_created);
}

TEST_F(BaseFiles, ReadsAtOffsetsAndShortReads) {
  write_file("DATA.BIN", "0123456789");
  const std::string name = path("DATA.BIN");
  db4file file;
  ASSERT_EQ(disk4open(&file, &context, name.c_str(), 0), 0);
  EXPECT_EQ(disk4length(&file), 10);

  char buffer[16] = {};
  // Offset 2 with count 3 reads bytes 2 to 4, all inside the file, so read_exact returns 0.
  EXPECT_EQ(disk4read_exact(&file, 2, buffer, 3), 0);
  EXPECT_EQ(std::string(buffer, 3), "234");
  // Offset 8 of a 10-byte file with 5 bytes asked: only bytes 8 and 9 exist, so the plain read
  // returns the count 2.
  EXPECT_EQ(disk4read(&file, 8, buffer, 5), 2);  // a short read is no error
  // A start past the end reads nothing and returns 0, again without a report.
  EXPECT_EQ(disk4read(&file, 20, buffer, 5), 0);
  EXPECT_TRUE(reported_errors().empty());

  // read_exact over the same 2 available bytes wants all 5, so it fails with e4read, reports the
  // file name and stores e4read in the context.
  EXPECT_EQ(disk4read_exact(&file, 8, buffer, 5), e4read);
  EXPECT_EQ(reported_errors().back(), (reported_error{false, e4read, {"File Name:", name}}));
  EXPECT_EQ(context.error_code, e4read);
  context.error_code = 0;
  EXPECT_EQ(disk4read_exact(&file, 0, buffer, -1), e4read);  // no count is no whole read

  // While the context is in error nothing touches the file, but close still closes.
  reported_errors().clear();
  // error_code still holds e4read from above. reported_errors() was just cleared, so the empty
  // check at the end proves that none of these pending calls reported.
  EXPECT_EQ(disk4read(&file, 0, buffer, 5), e4pending);
  EXPECT_EQ(disk4read_exact(&file, 0, buffer, 5), e4pending);
  EXPECT_EQ(disk4write(&file, 0, "zz", 2), e4pending);
  EXPECT_EQ(disk4length(&file), e4pending);
  EXPECT_EQ(disk4set_length(&file, 0), e4pending);
  EXPECT_EQ(disk4lock(&file, 0, 1), e4pending);
  EXPECT_EQ(disk4unlock(&file, 0, 1), e4pending);
  db4file other;
  EXPECT_EQ(disk4open(&other, &context, name.c_str(), 0), e4pending);
  EXPECT_EQ(disk4create(&other, &context, path("NEW").c_str(), 0), e4pending);
  EXPECT_FALSE(fs::exists(path("NEW")));
  EXPECT_TRUE(reported_errors().empty());
  EXPECT_EQ(disk4close(&file), e4pending);
  EXPECT_EQ(file.handle, -1);
  // The pending write of "zz" left the bytes unchanged.
  EXPECT_EQ(read_file(name), "0123456789");
  EXPECT_EQ(disk4close(&file), e4pending);  // already closed: nothing happens
}

TEST_F(BaseFiles, WritesLengthAndDeleteOnClose) {
  const std::string name = path("OUT.BIN");
  db4file file;
  ASSERT_EQ(disk4create(&file, &context, name.c_str(), 1), 0);
  // Writing 3 bytes at offset 4 into an empty file grows it to 4 + 3 = 7, and the 4-byte gap reads
  // back as zeros at the end.
  EXPECT_EQ(disk4write(&file, 4, "abc", 3), 0);
  EXPECT_EQ(disk4length(&file), 7);
  // Growing the length to 10 adds three more zero bytes after "abc".
  EXPECT_EQ(disk4set_length(&file, 10), 0);
  EXPECT_EQ(disk4lock(&file, 0, 10), 0);
  EXPECT_EQ(disk4unlock(&file, 0, 10), 0);
  // A negative length fails with e4set_length and a report that names the file.
  EXPECT_EQ(disk4set_length(&file, -1), e4set_length);
  EXPECT_EQ(reported_errors().back(), (reported_error{false, e4set_length, {"File Name:", name}}));
  // Cleared so that the close below acts and returns 0 instead of e4pending.
  context.error_code = 0;
  EXPECT_EQ(disk4close(&file), 0);
  EXPECT_EQ(read_file(name), std::string("\0\0\0\0abc\0\0\0", 10));

  ASSERT_EQ(disk4open(&file, &context, name.c_str(), 0), 0);
  // delete_on_close is set directly on the struct after opening, and the close then removes the
  // file from disk.
  file.delete_on_close = 1;
  EXPECT_EQ(disk4close(&file), 0);
  EXPECT_FALSE(fs::exists(name));
}

TEST_F(BaseFiles, LengthsStopShortOfTwoGibibytes) {
  // Sparse files: nothing of this is written to the disk.
  const std::string name = path("BIG.BIN");
  db4file file;
  ASSERT_EQ(disk4create(&file, &context, name.c_str(), 0), 0);
  // INT32_MAX is set and read back unchanged through the layer.
  ASSERT_EQ(disk4set_length(&file, INT32_MAX), 0);
  EXPECT_EQ(disk4length(&file), INT32_MAX);
  // One byte more is set with ftruncate on the raw handle, past the layer; the cast to off_t comes
  // before + 1 so the sum never overflows an int.
  ASSERT_EQ(::ftruncate(file.handle, static_cast<off_t>(INT32_MAX) + 1), 0);
  // A length over INT32_MAX is refused with e4length, and its report carries the name alone,
  // without the "File Name:" label.
  EXPECT_EQ(disk4length(&file), e4length);
  EXPECT_EQ(reported_errors().back(), (reported_error{false, e4length, {name}}));
  // Cleared so the close can act.
  context.error_code = 0;
  EXPECT_EQ(disk4close(&file), 0);
}

TEST_F(BaseFiles, WriteFailureIsReportedWithTheNameOnly) {
  // A descriptor open for reading only stands in for a file that refuses writes.
  write_file("W.BIN", "abc");
  const std::string name = path("W.BIN");
  db4file file;
  // disk4clear prepares the struct for this context before the name and handle are filled in by
  // hand.
  disk4clear(&file, &context);
  file.name = name.c_str();
  file.handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file.handle, 0);
  // The read-only descriptor makes the write fail with e4write, reported with the name alone.
  EXPECT_EQ(disk4write(&file, 0, "x", 1), e4write);
  EXPECT_EQ(reported_errors().back(), (reported_error{false, e4write, {name}}));
  context.error_code = 0;

  char buffer[1024];
  db4writer writer;
  disk4writer_init(&writer, &file, 0, buffer, sizeof buffer);
  // Three bytes fit in the 1024-byte buffer, so nothing reaches the descriptor yet and the write
  // returns 0.
  EXPECT_EQ(disk4writer_write(&writer, "abc", 3), 0);
  // The flush is the first real write, and it fails the same way.
  EXPECT_EQ(disk4writer_flush(&writer), e4write);
  // error_code still holds e4write from the flush, so close returns e4pending.
  EXPECT_EQ(disk4close(&file), e4pending);
}

TEST_F(BaseFiles, WriterChunksEndOnKilobyteBoundaries) {
  const std::string name = path("CHUNKS.BIN");
  db4file file;
  ASSERT_EQ(disk4create(&file, &context, name.c_str(), 0), 0);
  char buffer[2048];
  db4writer writer;
  // With start offset 100 and a 2048-byte buffer, the first chunk is cut to 2048 - 100 = 1948 so
  // that it ends at offset 2048, a kilobyte boundary.
  disk4writer_init(&writer, &file, 100, buffer, sizeof buffer);
  EXPECT_EQ(writer.size, 2048);
  EXPECT_EQ(writer.chunk, 1948);

  // Every byte tells its offset; 1948 + 2048 + 4 bytes in parts of 7.
  std::string expected(100, '\0');
  std::vector<int32_t> positions;
  // The parts start at offsets 100, 107, and so on up to 4097: 572 parts of 7, or 4004 bytes,
  // ending at 4104 and past both 2048 and 4096.
  for (int offset = 100; offset < 100 + 1948 + 2048 + 4; offset += 7) {
    char part[7];
    // The value % 251 fits in a char and makes neighbouring parts differ, so a byte written at the
    // wrong offset shows up in the final comparison.
    for (int i = 0; i < 7; ++i) part[i] = static_cast<char>((offset + i) % 251);
    ASSERT_EQ(disk4writer_write(&writer, part, 7), 0);
    expected.append(part, 7);
    // position is sampled after each part and recorded only when it moves, so the vector lists
    // where each new chunk begins: 100, then 2048 and 4096.
    if (positions.empty() || positions.back() != writer.position) positions.push_back(writer.position);
  }
  EXPECT_EQ(positions, (std::vector<int32_t>{100, 2048, 4096}));
  // The 1300 repeated bytes carry on from 4104.
  EXPECT_EQ(disk4writer_repeat(&writer, 1300, 'r'), 0);
  expected.append(1300, 'r');
  // Everything written after the last recorded chunk start goes out here.
  EXPECT_EQ(disk4writer_flush(&writer), 0);
  EXPECT_EQ(disk4close(&file), 0);
  EXPECT_EQ(read_file(name), expected);
}

TEST_F(BaseFiles, BufferSizesKeepWholeKilobytes) {
  db4file file;
  disk4clear(&file, &context);
  char buffer[8];
  // 5000 rounds down to 4 KiB = 4096, 2048 is already whole, and 65535 rounds down to 63 KiB =
  // 64512. 65536 and 1023 give 0, so both objects run unbuffered.
  struct Case {
    int32_t given, usable;
  } cases[] = {{5000, 4096}, {2048, 2048}, {65535, 64512}, {65536, 0}, {1023, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    db4reader reader;
    // Only init is called and no read or write, so the 8-byte array is never filled to the sizes
    // passed.
    disk4reader_init(&reader, &file, 0, buffer, c.given);
    EXPECT_EQ(reader.size, c.usable);
    EXPECT_EQ(reader.buffer != nullptr, c.usable > 0);  // less than 1024: unbuffered
    db4writer writer;
    disk4writer_init(&writer, &file, 0, buffer, c.given);
    EXPECT_EQ(writer.size, c.usable);
    EXPECT_EQ(writer.buffer != nullptr, c.usable > 0);
  }
}

TEST_F(BaseFiles, ReaderHandsOutTheFileInAnyParts) {
  std::string content;
  for (int i = 0; i < 5000; ++i) content += static_cast<char>(i % 253);
  write_file("IN.BIN", content);
  const std::string name = path("IN.BIN");
  db4file file;
  ASSERT_EQ(disk4open(&file, &context, name.c_str(), 0), 0);

  for (int32_t start : {0, 100, 1024}) {
    for (int32_t part : {1, 7, 1000, 3000}) {
      for (bool buffered : {true, false}) {
        SCOPED_TRACE(std::to_string(start) + "/" + std::to_string(part) + (buffered ? " buffered" : ""));
        char buffer[2048];
        db4reader reader;
        // A null buffer gives an unbuffered reader. With the 2048-byte buffer, the first transfer
        // is shortened as checked below.
        disk4reader_init(&reader, &file, start, buffered ? buffer : nullptr, 2048);
        if (buffered) {
          // The first transfer ends on a kilobyte boundary: start 100 gives 2048 - 100 = 1948,
          // ending at 2048, and starts 0 and 1024 give the full 2048.
          EXPECT_EQ(reader.next_transfer, 2048 - start % 1024);
        }
        std::string got;
        std::vector<char> chunk(static_cast<size_t>(part));
        // Reads until a call returns fewer bytes than asked, which marks the end. From start 0 in
        // parts of 1000, that is five full reads and then one of 0.
        for (;;) {
          const int32_t n = disk4reader_read(&reader, chunk.data(), part);
          got.append(chunk.data(), static_cast<size_t>(n));
          if (n < part) break;
        }
        EXPECT_EQ(got, content.substr(static_cast<size_t>(start)));
      }
    }
  }
  char rest[64];
  db4reader reader;
  char buffer[1024];
  // Start 4990 of 5000 bytes leaves exactly 10.
  disk4reader_init(&reader, &file, 4990, buffer, sizeof buffer);
  EXPECT_EQ(disk4reader_read_exact(&reader, rest, 10), 0);
  EXPECT_TRUE(reported_errors().empty());
  // Nothing is left, so the exact read of one byte fails with e4read and a report.
  EXPECT_EQ(disk4reader_read_exact(&reader, rest, 1), e4read);
  EXPECT_EQ(reported_errors().back(), (reported_error{false, e4read, {"File Name:", name}}));
  // Cleared so the close returns 0.
  context.error_code = 0;
  EXPECT_EQ(disk4close(&file), 0);
}

TEST_F(BaseFiles, TemporaryFileIsNewAndDeletedOnClose) {
  // The working directory moves into the test directory, so the temporary names, which carry no
  // directory part, are created there.
  testsupport::CurrentDir inDir(dir.string());
  // Twelve characters plus the terminating zero.
  char name[13];
  db4file file;
  // Last argument 1: this file is removed when closed, as checked below.
  ASSERT_EQ(disk4temp(&file, &context, name, 1), 0);
  EXPECT_EQ(std::strlen(name), 12u);
  EXPECT_EQ(std::string(name, 4), "TEMP");
  EXPECT_EQ(std::string(name + 8), ".TMP");
  // The layer keeps a pointer to the caller's buffer, not its own copy.
  EXPECT_EQ(file.name, name);
  EXPECT_EQ(context.report_create_failure, 1);  // restored

  // A second one never empties the first, whatever the create switches say.
  context.keep_existing_files = 0;
  ASSERT_EQ(disk4write(&file, 0, "keep", 4), 0);
  db4file second;
  // A null buffer makes the layer allocate the name itself (name_owned is 1), and last argument 0
  // keeps the file on disk after close.
  ASSERT_EQ(disk4temp(&second, &context, nullptr, 0), 0);
  EXPECT_STRNE(second.name, name);
  EXPECT_EQ(second.name_owned, 1);
  EXPECT_EQ(read_file(name), "keep");
  const std::string second_name = second.name;

  EXPECT_EQ(disk4close(&file), 0);
  EXPECT_FALSE(fs::exists(dir / name));
  EXPECT_EQ(disk4close(&second), 0);
  EXPECT_TRUE(fs::exists(dir / second_name));

  // Any failure code already in the context, here -60, makes disk4temp return e4pending.
  context.error_code = -60;
  EXPECT_EQ(disk4temp(&file, &context, name, 1), e4pending);
}

TEST_F(BaseFiles, ReplacePutsTheOtherFileInPlace) {
  write_file("MAIN.DBF", "main");
  write_file("WORK.TMP", "replacement");
  const std::string main_name = path("MAIN.DBF");
  const std::string work_name = path("WORK.TMP");
  db4file file, other;
  ASSERT_EQ(disk4open(&file, &context, main_name.c_str(), 0), 0);
  ASSERT_EQ(disk4open(&other, &context, work_name.c_str(), 1), 0);
  // The other file's contents take MAIN.DBF's place. file stays open under its own name pointer
  // and now reads 11 bytes, and WORK.TMP is gone.
  EXPECT_EQ(disk4replace(&file, &other), 0);
  EXPECT_EQ(file.name, main_name.c_str());
  EXPECT_EQ(disk4is_open(&file), 1);
  EXPECT_EQ(disk4length(&file), 11);
  EXPECT_FALSE(fs::exists(work_name));
  EXPECT_EQ(disk4close(&file), 0);
  EXPECT_EQ(read_file(main_name), "replacement");
  EXPECT_TRUE(reported_errors().empty());

  // Once more with a reopen that fails: the other file takes the place all
  // the same, and the failed open is what is reported.
  write_file("WORK.TMP", "second");
  ASSERT_EQ(disk4open(&file, &context, main_name.c_str(), 0), 0);
  ASSERT_EQ(disk4open(&other, &context, work_name.c_str(), 1), 0);
  // A copy of io4posix with only open swapped for NoHandles, so only the opens made inside replace
  // fail.
  db4io io = io4posix;
  io.open = NoHandles;
  context.io = &io;
  EXPECT_EQ(disk4replace(&file, &other), -1);
  // Restored to the default table before any further layer call.
  context.io = nullptr;
  EXPECT_EQ(context.error_code, -60);
  ASSERT_EQ(reported_errors().size(), 1u);
  EXPECT_EQ(reported_errors()[0], (reported_error{false, -60, {"File Name:", main_name}}));
  // Neither file is open afterwards, yet MAIN.DBF already holds the work file's bytes.
  EXPECT_EQ(disk4is_open(&file), 0);
  EXPECT_EQ(disk4is_open(&other), 0);
  EXPECT_FALSE(fs::exists(work_name));
  EXPECT_EQ(read_file(main_name), "second");
}

// File failures that a disk gives rarely (full, short, refused), made
// through the context's file calls.
class FileFaults : public BaseFiles {
 protected:
  // The base SetUp runs first so the switches and report logging are in place; then every layer
  // call of the test goes through io.
  void SetUp() override {
    BaseFiles::SetUp();
    context.io = &io;
  }
  // A copy for each test, so swapping an entry never changes io4posix itself or a later test.
  db4io io = io4posix;
};

TEST_F(FileFaults, DbInitInstallsTheSystemCalls) {
  db4context fresh;
  db4init(&fresh);
  EXPECT_EQ(fresh.io, &io4posix);
  // io4of returns the table in use: the context's own, or io4posix when the context or its io is
  // null.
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
    // keep_existing_files is on, so each case must start without the previous case's OUT.BIN or
    // the create would fail.
    fs::remove(name);
    db4file file;
    ASSERT_EQ(disk4create(&file, &context, name.c_str(), 0), 0);
    // Swapped only after the create, so only the writes meet the failing pwrite.
    io.pwrite = c.pwrite;
    // Each failing pwrite gives -120, both as the return and in the context, with one report
    // carrying the name alone.
    EXPECT_EQ(disk4write(&file, 0, "abcdef", 6), -120);
    EXPECT_EQ(context.error_code, -120);
    ASSERT_EQ(reported_errors().size(), 1u);
    EXPECT_EQ(reported_errors()[0], (reported_error{false, -120, {name}}));

    // Through a write buffer the failure comes with the flush.
    context.error_code = 0;
    char buffer[1024];
    db4writer writer;
    disk4writer_init(&writer, &file, 0, buffer, sizeof buffer);
    // Six bytes fit in the 1024-byte buffer, so this write itself returns 0.
    EXPECT_EQ(disk4writer_write(&writer, "abcdef", 6), 0);
    EXPECT_EQ(disk4writer_flush(&writer), -120);
    EXPECT_EQ(reported_errors().back(), (reported_error{false, -120, {name}}));

    // Put back before close, so close is judged only by the code still in the context.
    io.pwrite = io4posix.pwrite;
    EXPECT_EQ(disk4close(&file), -1);  // the context still holds -120
    // A full or stalled disk leaves the file empty; the four-byte disk keeps "abcd", the bytes
    // that got out.
    EXPECT_EQ(read_file(name), c.left);
  }
}

TEST_F(FileFaults, ShortWritesAreCarriedOnToTheEnd) {
  const std::string name = path("OUT.BIN");
  db4file file;
  ASSERT_EQ(disk4create(&file, &context, name.c_str(), 0), 0);
  io.pwrite = Trickle;
  // The layer keeps calling pwrite after each partial write until all 8 bytes are out, so the
  // write returns 0 and the file holds two zero bytes and then "abcdefgh".
  EXPECT_EQ(disk4write(&file, 2, "abcdefgh", 8), 0);
  EXPECT_EQ(disk4close(&file), 0);
  EXPECT_EQ(read_file(name), std::string("\0\0abcdefgh", 10));
  EXPECT_TRUE(reported_errors().empty());
}

TEST_F(FileFaults, FileThatRefusesWritingCannotBeOpenedOrCreated) {
  write_file("RO.DBF", "abc");
  // The path set in RefusedName() is the one RefuseWriting turns away.
  RefusedName() = path("RO.DBF");
  const std::string refused = RefusedName();
  const char* name = refused.c_str();
  io.open = RefuseWriting;
  db4file file;

  // With report_open_failure on, the refused open returns -60 and reports it with the open label
  // and the path.
  EXPECT_EQ(disk4open(&file, &context, name, 0), -60);
  EXPECT_EQ(context.error_code, -60);
  EXPECT_EQ(reported_errors().back(), (reported_error{false, -60, {"File Name:", refused}}));
  EXPECT_EQ(disk4is_open(&file), 0);

  context.error_code = 0;
  context.keep_existing_files = 0;  // a create that would empty it
  // The refused create returns -20 and reports it, and the file is not emptied (checked at the
  // end).
  EXPECT_EQ(disk4create(&file, &context, name, 0), -20);
  EXPECT_EQ(context.error_code, -20);
  EXPECT_EQ(reported_errors().back(), (reported_error{false, -20, {"File Name:", refused}}));
  EXPECT_EQ(reported_errors().size(), 2u);

  // With their reports switched off the codes are states and nothing is said.
  reported_errors().clear();
  context.error_code = 0;
  context.report_open_failure = 0;
  context.report_create_failure = 0;
  // With reports off, the open gives the state code 70 and no report.
  EXPECT_EQ(disk4open(&file, &context, name, 0), 70);
  EXPECT_EQ(context.error_code, 70);
  // error_code still holds 70 from the open, yet the create runs, so a positive state code does
  // not block the next call; the create returns 60.
  EXPECT_EQ(disk4create(&file, &context, name, 0), 60);
  EXPECT_EQ(context.error_code, 60);
  EXPECT_TRUE(reported_errors().empty());
  // None of the attempts changed the file.
  EXPECT_EQ(read_file(name), "abc");
}

}  // namespace
