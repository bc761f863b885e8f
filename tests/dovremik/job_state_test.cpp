// One reset puts every part of the program back as a fresh run has it.

#include <gtest/gtest.h>

#include <cstring>

#include "dovremik/codec/record_codec.h"
#include "dovremik/job_params.h"
#include "dovremik/job_state.h"
#include "dovremik/jobs/read_write_jobs.h"
#include "dovremik/journal/journal_files.h"
#include "dovremik/link/model_table.h"
#include "dovremik/link/packet.h"
#include "dovremik/register_state.h"
#include "dovremik/settings.h"
#include "dovremik/tables/field_list.h"
#include "dovremik/tables/job_table_open.h"
#include "frame/job_host.h"
#include "frame/report.h"

namespace {

// Changes one piece of state in each part of the program, including a setting parsed from an INI
// line and one edited in place. It then checks that ResetJobState gives each its default.
TEST(JobState, ResetUndoesAJobsChanges) {
  char line[] = "ERRFILE=OTHER.ERR";
  ASSERT_EQ(ParseSetting(line, Settings), 1);
  Setting("CODEPAGE").value = 1250;
  Setting("TEXTDECS").text[0] = ',';  // the form's change in place
  ExeIniPath = "/somewhere/dovremik.ini";
  RegisterInfo.PriceDecimals = 0;
  TaxRates[1] = 23;
  JobParams.JobLetter = 'P';
  SetPingRegister("07");
  SetCurrentModelCode(0x4C);
  ReplyTimeout = 1;
  LinkFlags = LinkPingDue;
  ModelTable[ModelCount - 1].ModelCode = 0x99;
  FieldList[0].name = "PLU";
  SkipZeroLast = 3;
  TableArgument = "JOB_P";
  MarkIndex(5);
  JournalDirectory = "/journals";
  JobStatus = 213;
  CurrentRecordNumber = 4;
  CurrentItemNumber = 2;

  // This single call must undo every change made above.
  ResetJobState();

  // The reset restores the default text and clears the set mark that ParseSetting left.
  EXPECT_STREQ(Setting("ERRFILE").text, "DOVREMIK.ERR");
  EXPECT_EQ(Setting("ERRFILE").set, 0);
  EXPECT_EQ(Setting("CODEPAGE").value, 852);
  EXPECT_STREQ(Setting("TEXTDECS").text, "-");
  EXPECT_TRUE(ExeIniPath.empty());
  EXPECT_EQ(RegisterInfo.PriceDecimals, 2);
  EXPECT_EQ(TaxRates[1], 20);
  EXPECT_EQ(JobParams.JobLetter, '0');
  // SetPingRegister("07") changed the ping packet; after the reset its first byte is 99.
  EXPECT_EQ(PingPacket.data[0], 99);
  EXPECT_EQ(CurrentModelCode(), 0);
  EXPECT_EQ(ReplyTimeout, 9000);
  EXPECT_EQ(LinkFlags, 0);
  EXPECT_EQ(ModelTable[ModelCount - 1].ModelCode, 0xFF);
  // Pointer fields go back to null and paths to empty strings.
  EXPECT_EQ(FieldList[0].name, nullptr);
  EXPECT_EQ(SkipZeroLast, 0);
  EXPECT_EQ(TableArgument, nullptr);
  EXPECT_FALSE(MarkIndex(-5));
  EXPECT_TRUE(JournalDirectory.empty());
  EXPECT_EQ(JobStatus, 0);
  EXPECT_EQ(CurrentRecordNumber, 0);
  EXPECT_EQ(CurrentItemNumber, 0);
}

}  // namespace
