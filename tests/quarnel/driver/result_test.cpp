/*
 * Checks how a job's result becomes a code and a text, and how that pair is written to the error
 * file. The DecideResult table pins the order in which the inputs win: the result value, the link
 * error flags, the last byte received and the register's own error number. The text-table test
 * pins individual messages. The Report tests use DriverTest's directory, read its error file as
 * Q.ERR, and vary the CODEPAGE setting, the current record number and the text length.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/report.h"
#include "quarnel/driver/job_control.h"
#include "quarnel/driver/result_texts.h"
#include "quarnel/link_state.h"
#include "quarnel/settings.h"
#include "tests/quarnel/driver/driver_fixture.h"

namespace {

// One DecideResult input (result, link error flags, last byte, register error number) with the
// code and text it must produce.
struct ResultCase {
  int result;
  int errors;
  uint8_t last;
  int deviceError;
  int code;
  const char* text;
};

TEST(Result, DecidedInItsOrder) {
  // The rows show the precedence. A frame error gives the register's number even when the result
  // is 255 and the link was aborted. A nonzero result beats the abort flag. Send failure (129)
  // beats abort (134). Without any flag, a missing or NAK answer is 128, while ACK or EOT is
  // success. A register number that has no text, such as 20, keeps its code with an empty text.
  const ResultCase cases[] = {
      {0, 0, ACK, 0, 0, ""},
      {0, 0, EOT, 0, 0, ""},
      {0, LinkErrorFrame, 0x40, 10, 10, "PLU sa nenašlo"},
      {0, LinkErrorFrame, 0x40, 20, 20, ""},
      {0, LinkErrorFrame, 0x40, 0, 0, ""},
      {0, LinkErrorFrame, 0x40, 16, 16, "Pokladnica tlačí X-uzávierku"},
      {255, LinkErrorFrame | LinkAbort, 0, 1, 1, "Chybná značka"},
      {201, 0, 0, 0, 201, "INI: pokladnica nie jedefinovaná"},
      {255, LinkAbort, ACK, 0, 255, "General error"},
      {0, 0, 0, 0, 128, "Pokladnica neodovedá"},
      {0, 0, NAK, 0, 128, "Pokladnica neodovedá"},
      {0, LinkSendFailed | LinkAbort, 0, 0, 129, "Pokladnica nie je pripojená"},
      {0, LinkNoStx, ACK, 0, 131, "Nesprávny formát údajov"},
      {0, LinkBusy, 0, 0, 132, "Pokladnica sa práve používa (je rozblokovaný bloček)"},
      {0, LinkOverrun, 0, 0, 133, "Príjmový buffer je plný"},
      {0, LinkAbort, ACK, 0, 134, "Prerušenie komunikácie obsluhou"},
      {0, LinkNoVatLevel, ACK, 0, 135, "Nedefinované percento DPH"},
      {0, LinkOverflow, ACK, 0, 136, "Príliš veľká numerická hodnota v poli"},
  };
  // Every row is checked, and a failure message shows the row's result and flags so it can be told
  // apart.
  for (const ResultCase& c : cases) {
    const JobOutcome outcome = DecideResult(c.result, c.errors, c.last, c.deviceError);
    EXPECT_EQ(outcome.code, c.code) << c.result << " " << c.errors;
    EXPECT_STREQ(outcome.text, c.text) << c.result << " " << c.errors;
  }
}

TEST(Result, TextsKeepTheirWording) {
  EXPECT_STREQ(LinkErrorTexts[2], "Chyba pri vysielaní znaku");
  EXPECT_STREQ(DeviceErrorTexts[9], "Pokladnica je plná (nie je voľná pamäť pre ďalšie PLU)");
  EXPECT_STREQ(DeviceErrorTexts[15], "");
  EXPECT_STREQ(SetupErrorTexts[0], "INI súbor sa nenašiel");
  EXPECT_STREQ(SetupErrorTexts[4], "INI: chybná hodnota parametra");
}

class Report : public DriverTest {
 protected:
  std::string File() const { return dir_.Read("Q.ERR"); }
};

TEST_F(Report, FileHoldsCodeAndTextInCodePage852) {
  // The built-in default page 895 must give the same bytes as 852.
  Setting("CODEPAGE").value = 895;
  ReportJobError(10, "PLU sa nenašlo");
  EXPECT_EQ(File(), "E010\r\nPLU sa nena\xE7lo");
}

TEST_F(Report, NegativeCodePageCountsAsItsValue) {
  // Only the magnitude counts, so -852 behaves as 852.
  Setting("CODEPAGE").value = -852;
  ReportJobError(10, "PLU sa nenašlo");
  EXPECT_EQ(File(), "E010\r\nPLU sa nena\xE7lo");
}

TEST_F(Report, CodePages0And1250KeepTheText) {
  // 0 and both signs of 1250 must all give the same byte for š.
  for (int page : {0, 1250, -1250}) {
    Setting("CODEPAGE").value = page;
    ReportJobError(10, "PLU sa nenašlo");
    EXPECT_EQ(File(), "E010\r\nPLU sa nena\x9Alo") << page;
  }
}

TEST_F(Report, RecordNumberOnItsOwnLine) {
  Setting("CODEPAGE").value = 0;
  // A nonzero record number adds a third line, "R" followed by the number; the code keeps its sign
  // as "E-70".
  CurrentRecordNumber = 5;
  ReportJobError(-70, "Citanie suboru: JOB_U.DBF");
  EXPECT_EQ(File(), "E-70\r\nCitanie suboru: JOB_U.DBF\r\nR5");
}

TEST_F(Report, LongTextIsCutInsideItsMessage) {
  Setting("CODEPAGE").value = 0;
  CurrentRecordNumber = 12;
  // The file is capped at 255 bytes. The header "E-60\r\n" (6 bytes) and the trailer "\r\nR12" (5
  // bytes) both survive, so only 244 of the 400 x's remain.
  const std::string text(400, 'x');
  ReportJobError(-60, text.c_str());
  const std::string file = File();
  EXPECT_EQ(file.size(), 255u);
  EXPECT_EQ(file.substr(0, 6), "E-60\r\n");
  EXPECT_EQ(file.substr(file.size() - 5), "\r\nR12");
}

TEST_F(Report, EmptyNameWritesNoFile) {
  static char none[] = "";
  // A static array, because the setting keeps the pointer after the call.
  Setting("ERRFILE").text = none;
  ReportJobError(128, "Pokladnica neodovedá");
  EXPECT_FALSE(dir_.Exists("Q.ERR"));
}

}  // namespace
