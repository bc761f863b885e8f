// Job 'a': electronic journals downloaded into files, printed results and
// erase commands, against the simulator.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/dovremik/e2e/e2e_fixture.h"
#include "tests/sim/dovremik_sim_journal.h"
#include "tests/support/files.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Copies bytes into a string so they compare with file contents read by dir.Read.
std::string Str(const sim::Bytes& b) { return std::string(b.begin(), b.end()); }

// Builds the expected print packet of command 0x28: two zero bytes, then the line's bytes.
sim::Bytes PrintData(const std::string& line) {
  sim::Bytes b{0, 0};
  for (char c : line) b.push_back(static_cast<uint8_t>(c));
  return b;
}

class JournalRun : public DovremikRun {
 protected:
  // ServeJournals returns a shared handle. The fixture keeps it in journals, and the remaining
  // lines and each test set the journals through it.
  void SetUp() override {
    DovremikRun::SetUp();
    WriteIni("01=15", "BREAK=0\n");
    sim.Change([&](auto& state, auto&) { journals = sim::ServeJournals(state); });
    journals->blockPayload = 20;
    // The identity "2024123100001" ends up as folder 2024-12 and file 31-00001, taking the day and
    // the last five digits, as the expected paths below show.
    journals->text = {{"2024123100001", Text(Receipt(1))}, {"2024123100002", Text(Receipt(2))}};
    sim::Bytes data(70);
    // i * 7 is cut to a byte, so i = 40 gives 280, stored as 24.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    journals->data = {{"2024123100001", data}};
    // root is passed as the table argument by Download and is created only by the job.
    root = dir.File("root");
  }

  // Lines end in CRLF; the stored files must match these bytes exactly.
  static std::string Receipt(int n) {
    return "Receipt " + std::to_string(n) + "\r\nBread  1.20\r\nMilk   0.80\r\n";
  }

  // Switches the register to the older generation, with newer false, letters "TX", 8000 PLUs and
  // model 0. Name and date are parameters so tests can feed odd names or a date that is not
  // digits.
  void Older(const std::string& name = "roze2100", const std::string& date = "311224") {
    sim.Change([&](auto& state, auto&) {
      state.identity.name = name;
      state.identity.letters = "TX";
      state.identity.newer = false;
      state.identity.plus = 8000;
      state.identity.model = 0;
      state.identity.date = date;
    });
  }

  // Runs job a0 with range 0 0 and root as the table path; more appends overrides such as
  // "/PRINT=0".
  RunResult Download(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"01", "a0", "0", "0", root};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }

  // Paths relative to root, each starting with "/".
  std::vector<std::string> Files() const { return testsupport::FilesBelow(root); }

  std::string FileBytes(const std::string& rel) const { return dir.Read("root" + rel); }

  // True only when stat succeeds and no write bit is set for owner, group or others (mask 0222); a
  // missing file counts as not read-only.
  bool ReadOnly(const std::string& rel) const {
    struct stat st;
    return ::stat((root + rel).c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
  }

  // Checks the "*Ennn, " terminal line, the code and CRLF at the head of the error file, and that
  // no "OK." was printed.
  void ExpectFailure(const RunResult& r, int code, const std::string& text) {
    char head[16];
    std::snprintf(head, sizeof head, "*E%03d, ", code);
    EXPECT_TRUE(Has(r.out, head + text));
    EXPECT_EQ(ErrorFile().substr(0, 6), std::string(head + 1, 4) + "\r\n");
    EXPECT_TRUE(Lacks(r.out, "OK."));
  }

  std::shared_ptr<sim::Journals> journals;
  std::string root;
};

// Folder used while journals carry information; without it the identification names the folder
// instead.
const std::string NewerDir = "/12345678.90/P123/2024-12";

// Two text journals and one data journal give three files. The .dat file holds the 70 raw bytes.
TEST_F(JournalRun, NewerGenerationStoresOneFilePerIdentity) {
  RunResult r = Download();
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(ErrorFile(), "");
  EXPECT_EQ(Files(), (std::vector<std::string>{NewerDir + "/31-00001.dat", NewerDir + "/31-00001.txt",
                                               NewerDir + "/31-00002.txt"}));
  EXPECT_EQ(FileBytes(NewerDir + "/31-00001.txt"), Receipt(1));
  EXPECT_EQ(FileBytes(NewerDir + "/31-00002.txt"), Receipt(2));
  EXPECT_EQ(FileBytes(NewerDir + "/31-00001.dat"), Str(journals->data[0].bytes));
  // Only the last file of each download is read-only.
  EXPECT_FALSE(ReadOnly(NewerDir + "/31-00001.txt"));
  EXPECT_TRUE(ReadOnly(NewerDir + "/31-00002.txt"));
  EXPECT_TRUE(ReadOnly(NewerDir + "/31-00001.dat"));

  std::vector<sim::Command> commands = sim.Commands();
  std::vector<int> codes = CommandCodes();
  // The identification comes first and the print command 0x28 comes last; the p1 and p2 values of
  // the second command and of 0x28 are checked too.
  EXPECT_EQ(codes, (std::vector<int>{0xFF, 0xC0, 0xA4, 0xBF, 0xBE, 0x28}));
  ASSERT_EQ(commands.size(), 6u);
  EXPECT_EQ(commands[1].p1, 2);
  EXPECT_EQ(commands[1].p2, 1);
  EXPECT_EQ(commands[5].p1, 0);
  EXPECT_EQ(commands[5].p2, 1);
  // The downloads end with 220.
  int downloadEnds = 0;
  for (const sim::LoggedPacket& p : sim.LogOfType(4)) downloadEnds += p.data == sim::Bytes{220};
  EXPECT_EQ(downloadEnds, 2);
  // The fill line: 75 % of the journal is used.
  EXPECT_EQ(Written(0x28), std::vector<sim::Bytes>{PrintData(" \x9CURN\x7CLY 75%: OK #####")});
}

TEST_F(JournalRun, SecondDownloadOfTheSameIdentityTakesTheNextName) {
  Download();
  RunResult r = Download();
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(Files(), (std::vector<std::string>{NewerDir + "/31-00001.d01", NewerDir + "/31-00001.dat",
                                               NewerDir + "/31-00001.t01", NewerDir + "/31-00001.txt",
                                               NewerDir + "/31-00002.t01", NewerDir + "/31-00002.txt"}));
  EXPECT_EQ(FileBytes(NewerDir + "/31-00001.t01"), Receipt(1));
  EXPECT_TRUE(ReadOnly(NewerDir + "/31-00002.t01"));
}

// An empty info string makes the folder name come from the identification, here "k2000-T.P00".
TEST_F(JournalRun, WithoutInformationTheIdentificationNamesTheDirectory) {
  journals->info = "";
  RunResult r = Download();
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(Files().size(), 3u);
  EXPECT_EQ(Files()[0], "/k2000-T.P00/2024-12/31-00001.dat");
}

// Without journals no file is stored, but the no-journal line is still printed.
TEST_F(JournalRun, NewerRegisterWithoutJournalPrintsTheNoJournalLine) {
  journals->text.clear();
  journals->data.clear();
  RunResult r = Download();
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(Written(0x28), std::vector<sim::Bytes>{PrintData(" BEZ \x9CURN\x7CLOV ########")});
}

// /PRINT=0 drops command 0x28, so the job's last command is 0xBE.
TEST_F(JournalRun, PrintOffPrintsNothing) {
  RunResult r = Download({"/PRINT=0"});
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(Files().size(), 3u);
  EXPECT_TRUE(Written(0x28).empty());
  EXPECT_EQ(CommandCodes().back(), 0xBE);
}

TEST_F(JournalRun, WidePrinterCentresTheLine) {
  sim.Change([&](auto& state, auto&) { state.identity.pluNameLength = 22; });
  journals->text.clear();
  journals->data.clear();
  Download();
  // Width 22: (22 - 2 - 14 + 1) / 2 = 3 fill characters before the text.
  EXPECT_EQ(Written(0x28), std::vector<sim::Bytes>{PrintData("### BEZ \x9CURN\x7CLOV #####")});
}

// Each stored line is padded with spaces to 24 characters before its CRLF; "Riadok 2" has 8
// characters and 16 spaces.
TEST_F(JournalRun, OlderGenerationStoresTranslatedLines) {
  Older();
  journals->lines = {sim::JournalLine("\x9C" "UPA \x1F \x5B\x5C\x5D\x5E\x5F\x60"), sim::JournalLine("Riadok 2"),
                     sim::JournalLine("Riadok 3")};
  // Three lines at two per packet come in two packets.
  journals->linesPerPacket = 2;
  RunResult r = Download();
  EXPECT_TRUE(Has(r.out, "OK."));
  const std::string file = "/k2100-TX.P00/2024-12/31-00001.txt";
  EXPECT_EQ(Files(), std::vector<std::string>{file});
  EXPECT_EQ(FileBytes(file), std::string("\x8EUPA _ ABCDEF           \r\n") +
                                 "Riadok 2                \r\nRiadok 3                \r\n");
  // Unlike the newer generation's last file, the older file stays writable.
  EXPECT_FALSE(ReadOnly(file));

  std::vector<sim::Command> commands = sim.Commands();
  // The read 0xA2 is asked with p1 0 and p2 3, the number of lines served.
  ASSERT_EQ(CommandCodes(), (std::vector<int>{0xFF, 0xA4, 0xA2, 0x28}));
  EXPECT_EQ(commands[2].p1, 0);
  EXPECT_EQ(commands[2].p2, 3);
  EXPECT_EQ(Written(0x28), std::vector<sim::Bytes>{PrintData("# \x9CURN\x7CLY OK #########")});

  // A second download of the older generation takes the next number, 00002, instead of a .t01
  // suffix.
  Download();
  EXPECT_EQ(Files(), (std::vector<std::string>{file, "/k2100-TX.P00/2024-12/31-00002.txt"}));
}

// Builds the 0xA2 reply by hand: header bytes {1, 0}, both lines, then two stray bytes "xy". The
// stray bytes are too few for a line, so exactly two lines are stored.
TEST_F(JournalRun, OlderPacketOf50LineBytesGivesTwoLines) {
  Older();
  journals->lines = {sim::JournalLine("one"), sim::JournalLine("two")};
  sim::Bytes packet{1, 0};
  for (const sim::Bytes& line : journals->lines) packet.insert(packet.end(), line.begin(), line.end());
  packet.push_back('x');
  packet.push_back('y');
  sim.Change([&](auto& state, auto&) { state.readReplies[0xA2] = {packet}; });
  RunResult r = Download();
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(FileBytes("/k2100-TX.P00/2024-12/31-00001.txt"),
            "one                     \r\ntwo                     \r\n");
}

// An older register without journal ends with OK, stores nothing and prints nothing.
TEST_F(JournalRun, OlderRegisterWithoutJournalEndsOkAndPrintsNothing) {
  Older();
  journals->lines.clear();
  RunResult r = Download();
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(ErrorFile(), "");
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Written(0x28).empty());
}

// The name and letters hold "/" and "..". In the stored folder name each slash becomes "_", and
// the whole test directory holds only the journal and the settings file.
TEST_F(JournalRun, RegisterBytesNeverLeaveTheRoot) {
  Older("roze2/../", "311224");
  sim.Change([&](auto& state, auto&) { state.identity.letters = "/."; });
  journals->lines = {sim::JournalLine("line")};
  RunResult r = Download();
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(Files(), std::vector<std::string>{"/k2_.._-_..P00/2024-12/31-00001.txt"});
  EXPECT_EQ(testsupport::FilesBelow(dir.Path()).size(), 2u);  // the journal and the settings file
}

// Without a table argument, /DOCPATH gives the root and receives all three files.
TEST_F(JournalRun, DocPathIsTheRootWithoutTableArgument) {
  RunResult r = Run({"01", "a0", "/DOCPATH=" + dir.File("docs")});
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(testsupport::FilesBelow(dir.File("docs")).size(), 3u);
}

// XDG_DOCUMENTS_DIR in user-dirs.dirs names the documents folder, and the journals go into its
// "Žurnály" subfolder.
TEST_F(JournalRun, DocumentsFolderHoldsTheJournalFolder) {
  fs::create_directories(dir.File("home/Dokumenty"));
  fs::create_directories(dir.File("home/.config"));
  dir.Write("home/.config/user-dirs.dirs", "# user dirs\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
  RunOptions options;
  options.env["HOME"] = dir.File("home");
  options.env["XDG_CONFIG_HOME"] = dir.File("home/.config");
  RunResult r = Run({"01", "a0"}, options);
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(testsupport::FilesBelow(dir.File("home/Dokumenty/" + Utf8(u8"Žurnály"))).size(), 3u);

  // Without the file, the folder Documents of the home directory.
  fs::remove(dir.File("home/.config/user-dirs.dirs"));
  fs::create_directories(dir.File("home/Documents"));
  r = Run({"01", "a0"}, options);
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(testsupport::FilesBelow(dir.File("home/Documents/" + Utf8(u8"Žurnály"))).size(), 3u);
}

// Erase job a2 sends 0x23 and then 0x21, each with eight zero bytes; the simulator records both
// erasures in that order.
TEST_F(JournalRun, EraseSendsBothCommandsWithEightZeroBytes) {
  RunResult r = Run({"01", "a2"});
  EXPECT_TRUE(Has(r.out, "OK."));
  EXPECT_EQ(CommandCodes(), (std::vector<int>{0xFF, 0x23, 0x21}));
  const sim::Bytes zeros(8, 0);
  EXPECT_EQ(Written(0x23), std::vector<sim::Bytes>{zeros});
  EXPECT_EQ(Written(0x21), std::vector<sim::Bytes>{zeros});
  std::vector<uint8_t> erased;
  // The erase list is read inside Change, as Written reads packets.
  sim.Change([&](auto&, auto&) { erased = journals->erased; });
  EXPECT_EQ(erased, (std::vector<uint8_t>{0x23, 0x21}));
}

// An error of 33 on 0x23 ends the job with that code, so 0x21 is never sent.
TEST_F(JournalRun, RefusedEraseEndsWithTheRegistersError) {
  sim.Change([&](auto& state, auto&) { state.commandErrors[0x23] = 33; });
  RunResult r = Run({"01", "a2"});
  ExpectFailure(r, 33, Utf8(u8"Nie je možné vymazať textový žurnál z pokladnice"));
  EXPECT_EQ(CommandCodes(), (std::vector<int>{0xFF, 0x23}));
}

// Wire faults: the job fails with its code and keeps no file of the download.
struct FaultCase {
  const char* name;
  sim::JournalFault fault;
  // Runs the case against the older generation, serving two lines.
  bool older;
  int code;
  const char8_t* text;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class JournalFault : public JournalRun, public ::testing::WithParamInterface<FaultCase> {};

// Only one text journal is left, so the fault hits the first download. No file may remain and
// nothing may be printed.
TEST_P(JournalFault, EndsWithItsCodeAndNoFile) {
  const FaultCase& c = GetParam();
  if (c.older) {
    Older();
    journals->lines = {sim::JournalLine("one"), sim::JournalLine("two")};
  }
  journals->text.resize(1);
  journals->fault = c.fault;
  RunResult r = Download();
  ExpectFailure(r, c.code, Utf8(c.text));
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(Written(0x28).empty());
}

// Block, header and identity faults end with 213, total mismatches and a missing older line with
// 207, and oversized information with 204.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalFault,
    ::testing::Values(
        FaultCase{"ShortBlock", sim::JournalFault::ShortBlock, false, 213, u8"Nesúhlasí počet položiek v bloku"},
        FaultCase{"ShortHeader", sim::JournalFault::ShortHeader, false, 213, u8"Nesúhlasí počet položiek v bloku"},
        FaultCase{"IdentityNotDigits", sim::JournalFault::BadIdentity, false, 213,
                  u8"Nesúhlasí počet položiek v bloku"},
        FaultCase{"WrongTotal", sim::JournalFault::WrongTotal, false, 207, u8"??? chyba"},
        FaultCase{"LowTotal", sim::JournalFault::LowTotal, false, 207, u8"??? chyba"},
        FaultCase{"InformationTooLong", sim::JournalFault::HugeInfo, false, 204, u8"Pretečenie vstupného buffera"},
        FaultCase{"OlderLineMissing", sim::JournalFault::MissingLine, true, 207, u8"??? chyba"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Payload bytes fewer or more than announced.
TEST_F(JournalRun, WrongTotalDeletesOnlyTheCurrentFile) {
  // root is removed before each pass, so Files shows only that pass's output.
  for (sim::JournalFault fault : {sim::JournalFault::WrongTotal, sim::JournalFault::LowTotal}) {
    SCOPED_TRACE(fault == sim::JournalFault::LowTotal ? "more bytes" : "fewer bytes");
    fs::remove_all(root);
    sim.Change([&](auto&, auto&) { journals->fault = fault; });  // serving since the first run
    RunResult r = Download();
    ExpectFailure(r, 207, Utf8(u8"??? chyba"));
    // The first identity was complete and verified before the second began.
    EXPECT_EQ(Files(), std::vector<std::string>{NewerDir + "/31-00001.txt"});
    EXPECT_FALSE(ReadOnly(NewerDir + "/31-00001.txt"));
  }
}

// The date "31/224" is not all digits, so the job ends with 213 before root is created.
TEST_F(JournalRun, OlderDateThatIsNoDateEndsWith213) {
  Older("roze2100", "31/224");
  journals->lines = {sim::JournalLine("one")};
  RunResult r = Download();
  ExpectFailure(r, 213, Utf8(u8"Nesúhlasí počet položiek v bloku"));
  EXPECT_FALSE(fs::exists(root));
}

}  // namespace
}  // namespace e2e
