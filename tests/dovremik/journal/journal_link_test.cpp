// The journal job against the simulated register, with a file layer that
// fails where a test wants: local failures end with 200 and never as a
// success, a file that reads back wrong ends with 9.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dovremik/job_params.h"
#include "dovremik/journal/journal_files.h"
#include "dovremik/journal/journal_job.h"
#include "frame/exe_dir.h"
#include "tests/dovremik/link/link_fixture.h"
#include "tests/sim/dovremik_sim_journal.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The system's files, failing on request.
class FailingFiles : public JournalFileSystem {
 public:
  // Each flag makes one call of the real layer fail or misreport; with every flag at its default,
  // each call goes straight through.
  bool failDirectories = false;
  // Makes every path look taken, so no free file name can ever be found.
  bool everyNameTaken = false;
  int writesBeforeFailure = -1;  // -1: writes never fail
  bool failReopen = false;
  bool corruptReads = false;
  bool failReadOnly = false;

  int OpenForWriting(const std::string& path) override { return base().OpenForWriting(path); }
  int OpenForReading(const std::string& path, long long* size) override {
    return failReopen ? -1 : base().OpenForReading(path, size);
  }
  // A positive count lets that many writes through and counts them down; at 0 this write and every
  // later one fail. With 3, three writes succeed and the fourth fails.
  bool Write(int handle, const void* bytes, size_t n) override {
    if (writesBeforeFailure == 0) return false;
    if (writesBeforeFailure > 0) --writesBeforeFailure;
    return base().Write(handle, bytes, n);
  }
  long Read(int handle, void* bytes, size_t n) override {
    long got = base().Read(handle, bytes, n);
    // Flips the lowest bit of the first byte read, so what is read back differs from what was
    // written; an empty or failed read is returned unchanged.
    if (corruptReads && got > 0) static_cast<uint8_t*>(bytes)[0] ^= 1;
    return got;
  }
  void Close(int handle) override { base().Close(handle); }
  bool Remove(const std::string& path) override { return base().Remove(path); }
  bool Exists(const std::string& path) override { return everyNameTaken || base().Exists(path); }
  // Only turning read-only on fails; turning it off still reaches the real layer.
  bool SetReadOnly(const std::string& path, bool on) override {
    return (failReadOnly && on) ? false : base().SetReadOnly(path, on);
  }
  bool MakeDirectories(const std::string& path) override {
    return !failDirectories && base().MakeDirectories(path);
  }

 private:
  // The real file layer that every override forwards to.
  static JournalFileSystem& base() { return SystemJournalFiles(); }
};

using testsupport::Text;

class JournalLink : public LinkTest {
 protected:
  void SetUp() override {
    // The simulator serves the journals before the base SetUp runs. A blockPayload of 10 splits
    // the 24-byte first receipt into three blocks.
    sim.Change([&](auto& state, auto&) { journals = sim::ServeJournals(state); });
    journals->blockPayload = 10;
    journals->text = {{"2024123100001", Text("first receipt, 24 bytes\n")},
                      {"2024123100002", Text("second receipt\n")}};
    journals->data = {{"2024123100001", Text("data journal")}};
    journals->lines = {sim::JournalLine("Riadok 1"), sim::JournalLine("Riadok 2")};
    LinkTest::SetUp();
    // Journals land below the temporary root and pass through the failing layer.
    JournalDirectory = root_;
    UseJournalFiles(&files);
    // Printing is on by default; one test turns it off.
    Setting("PRINT").value = 1;
  }

  // Switches the simulated register to the older generation for the rest of the test; nothing
  // switches it back.
  void Older() {
    sim.Change([](sim::RegisterState& s, sim::Faults&) {
      s.identity.name = "roze2100";
      s.identity.letters = "TX";
      s.identity.newer = false;
      s.identity.plus = 8000;
      s.identity.model = 0;
    });
  }

  // Identification as the driver does it, then the job.
  bool RunJob() {
    // A failed identification returns false without starting the job.
    if (!QueryRegisterInfo()) return false;
    return JournalJob();
  }

  // Files below the root, as relative paths.
  std::vector<std::string> Files() const { return testsupport::FilesBelow(root_); }

  // True only when the file exists and carries any of the owner, group or other write bits; a file
  // left read-only gives false.
  bool Writable(const std::string& rel) const {
    struct stat st;
    return ::stat((root_ + rel).c_str(), &st) == 0 && (st.st_mode & 0222) != 0;
  }

  // Data packets of print commands the register took.
  std::vector<sim::Bytes> Printed() {
    std::vector<sim::Bytes> lines;
    sim.Change([&](sim::RegisterState& s, sim::Faults&) { lines = s.written[0x28]; });
    return lines;
  }

  FailingFiles files;
  std::shared_ptr<sim::Journals> journals;
  testsupport::TempDir temp_{"journal-link"};
  std::string root_ = temp_.Path();
};

// The directory the default simulated register's files land in.
const std::string NewerDir = "/12345678.90/P123/2024-12";

// A receipt id's digits name the folder and the file. "2024123100001" gives the month folder
// 2024-12 and the file 31-00001, with .txt for the text journal and .dat for the data journal.
TEST_F(JournalLink, AllWellStoresEveryIdentity) {
  EXPECT_TRUE(RunJob());
  EXPECT_EQ(JobStatus, 0);
  EXPECT_EQ(Files(), (std::vector<std::string>{NewerDir + "/31-00001.dat", NewerDir + "/31-00001.txt",
                                               NewerDir + "/31-00002.txt"}));
}

// The progress total counts every text line with its CR LF; the newer
// generation adds the data journal's bytes.
TEST_F(JournalLink, ProgressTotalCountsLinesWithTheirEnds) {
  struct ProgressCase {
    bool older;
    int32_t total;
  };
  // Two text lines of 26 bytes either way; the data journal holds 12 bytes.
  for (const ProgressCase& c : {ProgressCase{false, 64}, ProgressCase{true, 52}}) {
    // Older() is never undone, so the older case must come last in this loop.
    if (c.older) Older();
    // Counters and files are cleared so that the second run starts empty and does not meet the
    // first run's files.
    JobParams.ProgressTotal = JobParams.ProgressDone = 0;
    fs::remove_all(root_);
    fs::create_directories(root_);
    EXPECT_TRUE(RunJob()) << c.older;
    const int32_t total = JobParams.ProgressTotal;  // a packed member: read, not bound
    EXPECT_EQ(total, c.total) << c.older;
  }
}

// The information reply names the directory by its 16 digits alone.
struct InfoCase {
  // byte2 differs between the first two cases without changing the directory.
  uint8_t byte2;
  const char* digits;  // bytes 4..19
  const char* directory;
};

// The first three of the 16 digits are skipped, the next eight form the folder's base, the next
// two its decimals, and the last three follow P. For example, "9991111222233444" gives
// 11112222.33/P444. A non-digit among them falls back to the directory named by the
// identification.
TEST_F(JournalLink, InformationDigitsNameTheDirectory) {
  const InfoCase cases[] = {
      {0x00, "9991111222233444", "/11112222.33/P444/2024-12"},
      {0xFF, "0001234567890123", "/12345678.90/P123/2024-12"},
      {0x00, "99911112222334x4", "/k2000-T.P00/2024-12"},
  };
  for (const InfoCase& c : cases) {
    sim::Bytes info(20, 0);
    info[2] = c.byte2;
    for (int i = 0; i < 16; ++i) info[4 + i] = static_cast<uint8_t>(c.digits[i]);
    sim.Change([&](sim::RegisterState& s, sim::Faults&) {
      s.readReplies[0xC0] = {sim::Bytes{0, 0, 20, 0}, info};
      // One text receipt and no data journal leave a single file to check.
      journals->data.clear();
      journals->text.resize(1);
    });
    fs::remove_all(root_);
    fs::create_directories(root_);
    EXPECT_TRUE(RunJob()) << c.digits;
    EXPECT_EQ(Files(), std::vector<std::string>{std::string(c.directory) + "/31-00001.txt"}) << c.digits;
  }
}

TEST_F(JournalLink, DirectoryThatCannotBeMadeEndsWith200) {
  files.failDirectories = true;
  EXPECT_FALSE(RunJob());
  EXPECT_EQ(JobStatus, 200);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Printed().empty());
}

TEST_F(JournalLink, NoFreeNameEndsWith200) {
  files.everyNameTaken = true;
  EXPECT_FALSE(RunJob());
  EXPECT_EQ(JobStatus, 200);
  EXPECT_TRUE(Files().empty());
}

TEST_F(JournalLink, FailedWriteDeletesOnlyTheCurrentFile) {
  // The first receipt takes three blocks; the second one's first write fails.
  files.writesBeforeFailure = 3;
  EXPECT_FALSE(RunJob());
  EXPECT_EQ(JobStatus, 200);
  // Only the half-written second receipt is removed; the finished first one stays and is still
  // writable.
  EXPECT_EQ(Files(), std::vector<std::string>{NewerDir + "/31-00001.txt"});
  EXPECT_TRUE(Writable(NewerDir + "/31-00001.txt"));
  EXPECT_TRUE(Printed().empty());
}

// The file is written but cannot be read back, so it is removed.
TEST_F(JournalLink, FileThatCannotBeReopenedEndsWith200AndGoes) {
  files.failReopen = true;
  EXPECT_FALSE(RunJob());
  EXPECT_EQ(JobStatus, 200);
  EXPECT_TRUE(Files().empty());
}

// Files that cannot be marked read-only are kept, and no data journal file appears.
TEST_F(JournalLink, FileThatCannotBeMarkedEndsWith200AndStays) {
  files.failReadOnly = true;
  EXPECT_FALSE(RunJob());
  EXPECT_EQ(JobStatus, 200);
  EXPECT_EQ(Files(), (std::vector<std::string>{NewerDir + "/31-00001.txt", NewerDir + "/31-00002.txt"}));
}

// The corrupted read-back fails the check and the file is removed. A single print packet goes out:
// two zero bytes followed by the error text.
TEST_F(JournalLink, ChecksumMismatchEndsWith9AndPrintsTheErrorLine) {
  files.corruptReads = true;
  EXPECT_FALSE(RunJob());
  EXPECT_EQ(JobStatus, 9);
  EXPECT_TRUE(Files().empty());
  std::vector<sim::Bytes> printed = Printed();
  ASSERT_EQ(printed.size(), 1u);
  sim::Bytes expected{0, 0};
  for (char c : std::string(" CHYBA KONTROLY !!!!!!")) expected.push_back(static_cast<uint8_t>(c));
  EXPECT_EQ(printed[0], expected);
}

TEST_F(JournalLink, ChecksumMismatchPrintsEvenWithPrintOff) {
  // The error line is printed even though PRINT is 0.
  Setting("PRINT").value = 0;
  files.corruptReads = true;
  EXPECT_FALSE(RunJob());
  EXPECT_EQ(JobStatus, 9);
  EXPECT_EQ(Printed().size(), 1u);
}

TEST_F(JournalLink, OlderGenerationLocalFailuresEndWith200) {
  Older();
  // Only the first write succeeds.
  files.writesBeforeFailure = 1;
  EXPECT_FALSE(RunJob());
  EXPECT_EQ(JobStatus, 200);
  EXPECT_TRUE(Files().empty());
}

TEST_F(JournalLink, OlderGenerationChecksumMismatchEndsWith9) {
  Older();
  files.corruptReads = true;
  EXPECT_FALSE(RunJob());
  EXPECT_EQ(JobStatus, 9);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(Printed().size(), 1u);
}

TEST_F(JournalLink, OlderGenerationDirectoryFailureEndsWith200) {
  Older();
  files.failDirectories = true;
  EXPECT_FALSE(RunJob());
  EXPECT_EQ(JobStatus, 200);
  EXPECT_TRUE(Files().empty());
}

// The root of a download: the table argument, DOCPATH, the documents
// folder, the program's directory.  The directories fail, so nothing is
// written anywhere.
class JournalRoot : public JournalLink {
 protected:
  // Directory creation always fails here, so each test checks only which root was chosen. HOME and
  // XDG_CONFIG_HOME point into the temporary tree, so the documents-folder lookup sees only what
  // the test creates.
  void SetUp() override {
    JournalLink::SetUp();
    files.failDirectories = true;
    JobParams.JobMode = '0';
    home_ = root_ + "/home";
    fs::create_directories(home_ + "/.config");
    SetEnv("HOME", home_.c_str());
    SetEnv("XDG_CONFIG_HOME", (home_ + "/.config").c_str());
    ASSERT_TRUE(QueryRegisterInfo());
  }
  void TearDown() override {
    // Each saved variable is restored, or removed if it had no value before.
    for (auto& [name, value] : saved_) {
      if (value.has_value())
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    JournalLink::TearDown();
  }
  // Records the earlier value, or its absence, before overwriting it.
  void SetEnv(const char* name, const char* value) {
    const char* old = getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name, value, 1);
  }
  // The setting keeps a pointer into docPathText_, so that string must stay alive while the job
  // reads it; set marks the setting as given.
  void SetDocPath(const char* path) {
    SettingEntry& docPath = Setting("DOCPATH");
    docPathText_ = path;
    docPath.text = docPathText_.data();
    docPath.set = 1;
  }

  std::string home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::string docPathText_;
};

TEST_F(JournalRoot, TableArgumentComesFirst) {
  SetDocPath("/elsewhere");
  RunJournalJob("/given/root");
  // The given root is taken even though its directories then fail, hence the status 200.
  EXPECT_EQ(JournalDirectory, "/given/root");
  EXPECT_EQ(JobStatus, 200);
}

TEST_F(JournalRoot, DocPathComesBeforeTheDocumentsFolder) {
  fs::create_directories(home_ + "/Documents");
  SetDocPath("/elsewhere");
  RunJournalJob(nullptr);
  EXPECT_EQ(JournalDirectory, "/elsewhere");
}

TEST_F(JournalRoot, DocumentsFolderOfTheUserDirsFile) {
  fs::create_directories(home_ + "/Dokumenty");
  testsupport::WriteFile(home_ + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
  RunJournalJob(nullptr);
  // The root comes from XDG_DOCUMENTS_DIR in the user-dirs file, with $HOME replaced by the test's
  // home, and journals go to a fixed folder below it.
  EXPECT_EQ(JournalDirectory, home_ + "/Dokumenty/\xC5\xBDurn\xC3\xA1ly");
}

TEST_F(JournalRoot, ProgramsDirectoryWithoutDocumentsFolder) {
  RunJournalJob(nullptr);
  // With neither DOCPATH nor a documents folder, the program's own directory becomes the root.
  EXPECT_EQ(JournalDirectory, GetExeDirectory());
}

}  // namespace
