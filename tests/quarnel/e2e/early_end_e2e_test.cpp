// Jobs that the register ends early: an EOT where an ACK was due, a reply
// frame without payload, a list that stops inside a record.  None of them
// may end as "OK.".

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/quarnel/e2e/quarnel_fixture.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/table_dump.h"

namespace quarnel_e2e {
namespace {

using testsupport::DbfColumn;
using testsupport::TableRecordBytes;
using testsupport::WriteDbf;

using Script = std::function<void(sim::QuarnelState&, sim::QuarnelFaults&)>;

struct EarlyEndCase {
  const char* what;
  std::vector<std::string> args;
  Script script;
  const char8_t* report;  // null: the job succeeds
  const char* file;       // code page 852
  char letter;            // frames of this letter that the register took...
  size_t written;         // ...this many
};

class EarlyEnd : public QuarnelRun {
 protected:
  // A failure shows its report on the terminal and in the error file and
  // never "OK."; a success (report null) writes no error file.
  void ExpectEnd(const RunResult& run, const char8_t* report, const char* file) {
    if (report) {
      EXPECT_TRUE(Has(run.out, Utf8(report)));
      EXPECT_TRUE(Lacks(run.out, "OK."));
      EXPECT_EQ(ErrorFile(), file);
    } else {
      EXPECT_TRUE(Has(run.out, "OK."));
      EXPECT_FALSE(dir.Exists("QUARNEL.ERR"));
    }
  }

  // Runs each case on a register scripted afresh; the terminal text and
  // the error file tell how the job ended; `also` checks more after each.
  void RunCases(const std::vector<EarlyEndCase>& cases,
                const std::function<void(const EarlyEndCase&)>& also = nullptr) {
    for (const EarlyEndCase& c : cases) {
      SCOPED_TRACE(c.what);
      std::remove(dir.File("QUARNEL.ERR").c_str());
      sim.Change([&](sim::QuarnelState& state, sim::QuarnelFaults& faults) {
        state.records.clear();
        state.written.clear();
        state.requests.clear();
        faults = sim::QuarnelFaults{};
        if (c.script) c.script(state, faults);
      });
      ExpectEnd(Run(c.args), c.report, c.file);
      if (c.letter) {
        EXPECT_EQ(Written(c.letter).size(), c.written);
      }
      if (also) also(c);
    }
  }
};

const char8_t NoAnswer[] = u8"*E128: Pokladnica neodovedá";
const char NoAnswerFile[] = "E128\r\nPokladnica neodoved\xA0";

TEST_F(EarlyEnd, EotThatEndsTheIdentificationEarlyIsNoAnswer) {
  WriteIni();
  const std::vector<EarlyEndCase> cases = {
      {"'Z' list is EOT alone", {"01", "P0"},
       [](sim::QuarnelState& s, sim::QuarnelFaults&) { s.records['Z'] = {}; }, NoAnswer, NoAnswerFile, 0, 0},
      {"'A' list is EOT alone", {"01", "P0"},
       [](sim::QuarnelState& s, sim::QuarnelFaults&) { s.records['A'] = {}; }, NoAnswer, NoAnswerFile, 0, 0},
      {"ENQ of the 'Z' request", {"01", "P0"},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) { f.enquiriesBeforeEot = 0; }, NoAnswer, NoAnswerFile, 0, 0},
      {"the 'A' request", {"01", "P0"},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) { f.eotJob = 'A'; }, NoAnswer, NoAnswerFile, 0, 0},
      {"the 'K' request of an item read", {"01", "U0"},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) { f.eotJob = 'K'; }, NoAnswer, NoAnswerFile, 0, 0},
  };
  // The job itself never started: no request, no table.
  RunCases(cases, [&](const EarlyEndCase& c) {
    const char letter = c.args[1][0];
    EXPECT_TRUE(RequestsFor(letter).empty());
    EXPECT_FALSE(dir.Exists(std::string("JOB_") + letter + ".DBF"));
  });
}

TEST_F(EarlyEnd, EotToARequestIsNoAnswer) {
  WriteIni();
  const std::vector<EarlyEndCase> cases = {
      {"read request", {"01", "P0"},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) { f.eotJob = 'P'; }, NoAnswer, NoAnswerFile, 0, 0},
      {"zero request", {"01", "a2"},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) { f.eotJob = 'a'; }, NoAnswer, NoAnswerFile, 0, 0},
  };
  RunCases(cases);
}

TEST_F(EarlyEnd, WriteSucceedsOnlyWhenEveryRecordWasAcknowledged) {
  WriteIni();
  WriteDbf(dir.File("JOB_I.DBF"), {{"N", 'N', 2, 0}, {"N_AMT", 'N', 8, 2}},
           {{"1", "1.00"}, {"2", "2.00"}, {"3", "3.00"}});
  const std::vector<EarlyEndCase> cases = {
      {"2nd of 3 frames", {"01", "I1"},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) {
         f.eotJob = 'I';
         f.eotFrameAt = 2;
       },
       u8"*E128/R00002: Pokladnica neodovedá", "E128\r\nPokladnica neodoved\xA0\r\nR2", 'I', 1},
      {"3rd of 3 frames", {"01", "I1"},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) {
         f.eotJob = 'I';
         f.eotFrameAt = 3;
       },
       u8"*E128/R00003: Pokladnica neodovedá", "E128\r\nPokladnica neodoved\xA0\r\nR3", 'I', 2},
      {"the write's request", {"01", "I1"},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) { f.eotJob = 'I'; }, NoAnswer, NoAnswerFile, 'I', 0},
      // 'Z' and 'A' come first.
      {"ENQ of the write's request", {"01", "I1"},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) { f.enquiriesBeforeEot = 2; }, NoAnswer, NoAnswerFile, 'I',
       0},
      {"all three taken", {"01", "I1"}, nullptr, nullptr, nullptr, 'I', 3},
      // do below the first record: the request alone.
      {"empty range", {"01", "I1", "3", "2"}, nullptr, nullptr, nullptr, 'I', 0},
  };
  RunCases(cases);
  const std::vector<sim::QuarnelRequest> requests = RequestsFor('I');
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, "S0101I1" "0000000000003" "0000000000002" "1" "583017");
}

TEST_F(EarlyEnd, SaleSucceedsOnlyWhenEveryKeyAndItemWasAcknowledged) {
  WriteIni("01=10", "ALLFIELD=0\n");
  const std::vector<DbfColumn> columns = {
      {"EAN_KOD", 'N', 13, 0}, {"PC_S_DPH", 'N', 9, 2}, {"PRED_MNOZ", 'N', 10, 3}};
  // Record 2 has no code: it goes up as an item first.
  WriteDbf(dir.File("UPLOAD.DBF"), columns, {{"1203", "1.20", "2.500"}, {"0", "0.89", "1.000"}});
  WriteDbf(dir.File("ONE.DBF"), columns, {{"1203", "1.20", "2.500"}});
  // 13 keys a record: the first key frame goes during record 4.
  WriteDbf(dir.File("TEN.DBF"), columns, std::vector<std::vector<std::string>>(10, {"1203", "1.20", "2.500"}));
  const std::vector<EarlyEndCase> cases = {
      {"the item upload's frame", {"01", "D1", "0", "0", dir.File("UPLOAD")},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) {
         f.eotJob = 'U';
         f.eotFrameAt = 1;
       },
       u8"*E128/R00002: Pokladnica neodovedá", "E128\r\nPokladnica neodoved\xA0\r\nR2", 'D', 0},
      {"the first key frame", {"01", "D1", "0", "0", dir.File("TEN")},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) {
         f.eotJob = 'D';
         f.eotFrameAt = 1;
       },
       u8"*E128/R00004: Pokladnica neodovedá", "E128\r\nPokladnica neodoved\xA0\r\nR4", 'D', 0},
      {"the closing key frame", {"01", "D1", "0", "0", dir.File("ONE")},
       [](sim::QuarnelState&, sim::QuarnelFaults& f) {
         f.eotJob = 'D';
         f.eotFrameAt = 1;
       },
       u8"*E128/R00001: Pokladnica neodovedá", "E128\r\nPokladnica neodoved\xA0\r\nR1", 'D', 0},
      {"every frame taken", {"01", "D1", "0", "0", dir.File("UPLOAD")}, nullptr, nullptr, nullptr, 'D', 1},
  };
  RunCases(cases);
}

// A chain counter of job 'P': 24 digits.
std::string Counter(char digit) { return std::string(23, '0') + digit; }

const std::string FirstRecord = Counter('1') + Counter('2') + Counter('3') + Counter('4');
const std::string SecondRecord = Counter('5') + Counter('6') + Counter('7') + Counter('8');

struct ListCase {
  const char* what;
  std::vector<std::string> frames;  // payloads as the register sends them
  const char8_t* report;            // null: the job succeeds
  const char* file;
  std::vector<std::string> stored;  // JOB_P.DBF's records as stored
};

TEST_F(EarlyEnd, ReadStoresWholeRecordsOnly) {
  WriteIni();
  const std::vector<ListCase> cases = {
      {"an empty frame between records", {FirstRecord, "", SecondRecord}, nullptr, nullptr,
       {" " + FirstRecord, " " + SecondRecord}},
      {"an empty frame inside a record",
       {Counter('1') + Counter('2'), "", Counter('3') + Counter('4')}, nullptr, nullptr, {" " + FirstRecord}},
      {"a list ended at once", {}, nullptr, nullptr, {}},
      {"a list that ends inside a record", {FirstRecord, Counter('5') + Counter('6')},
       u8"*E131: Nesprávny formát údajov", "E131\r\nNespr\xA0vny form\xA0t \xA3" "dajov", {" " + FirstRecord}},
      {"an empty frame last inside a record", {Counter('1'), ""}, u8"*E131: Nesprávny formát údajov",
       "E131\r\nNespr\xA0vny form\xA0t \xA3" "dajov", {}},
      // A number with a character that is no digit nor the leading 'F' sign.
      {"a letter in a number",
       {FirstRecord, std::string(22, '0') + "X5" + Counter('6') + Counter('7') + Counter('8')},
       u8"*E131: Nesprávny formát údajov", "E131\r\nNespr\xA0vny form\xA0t \xA3" "dajov", {" " + FirstRecord}},
      {"a blank in a number",
       {Counter('1') + Counter('2') + std::string(22, '0') + " 3" + Counter('4'), SecondRecord},
       u8"*E131: Nesprávny formát údajov", "E131\r\nNespr\xA0vny form\xA0t \xA3" "dajov", {}},
      {"an F after the first place",
       {FirstRecord, Counter('5') + std::string(22, '0') + "F6" + Counter('7') + Counter('8')},
       u8"*E131: Nesprávny formát údajov", "E131\r\nNespr\xA0vny form\xA0t \xA3" "dajov", {" " + FirstRecord}},
      {"a negative number", {"F" + Counter('1').substr(1) + Counter('2') + Counter('3') + Counter('4')},
       nullptr, nullptr, {" -" + Counter('1').substr(1) + Counter('2') + Counter('3') + Counter('4')}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(dir.File("QUARNEL.ERR").c_str());
    sim.Change([&](sim::QuarnelState& state, sim::QuarnelFaults&) { state.records['P'] = c.frames; });
    ExpectEnd(Run({"01", "P0"}), c.report, c.file);
    EXPECT_EQ(TableRecordBytes(dir.File("JOB_P.DBF")), c.stored);
  }
}

}  // namespace
}  // namespace quarnel_e2e
