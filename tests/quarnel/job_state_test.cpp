// One reset puts every part of the program back as a fresh run has it.

#include <gtest/gtest.h>

#include "frame/job_host.h"
#include "frame/report.h"
#include "quarnel/driver/job_arguments.h"
#include "quarnel/job_request.h"
#include "quarnel/job_state.h"
#include "quarnel/keys/key_emulation.h"
#include "quarnel/link_state.h"
#include "quarnel/progress.h"
#include "quarnel/records/job_layouts.h"
#include "quarnel/records/job_table_open.h"
#include "quarnel/records/record_mapping.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"

namespace {

// An empty link, different from JobRescaleLink, so that the reset's restoring of
// JobRecords.rescaleLink shows.
RescaleLink OtherLink() { return {}; }

TEST(JobState, ResetUndoesAJobsChanges) {
  char line[] = "ERRFILE=OTHER.ERR";
  // One recognised line gives 1; its set flag is expected back at 0 after the reset.
  ASSERT_EQ(ParseSetting(line, Settings), 1);
  Setting("CODEPAGE").value = 852;
  Setting("TEXTDECS").text[0] = ',';  // the form's change in place
  DeviceVersion = 20;
  TaxRates[4] = 5;
  DepartmentFlags[3] = 3;
  JobRequest[RequestJobAt] = 'U';
  FromRecord = 5;
  SpinnerMark = '|';
  LinkState.Errors = LinkAbort;
  FramesReceived = 2;
  FrameBuffer[0] = 'x';
  KeySlotCount = 4;
  KeyRequestSent = 1;
  TableArgument = "JOB_U";
  CurrentLayout.push_back({"N_PLU", 'N', 13, 0});
  PendingFieldCount = 2;
  JobRecords.rescaleLink = OtherLink;
  JobStatus = 131;
  CurrentRecordNumber = 4;

  // A single call must undo every change above: each check below pairs with one assignment, so a
  // new piece of job state needs both a change and a check here.
  ResetJobState();

  EXPECT_STREQ(Setting("ERRFILE").text, "QUARNEL.ERR");
  EXPECT_EQ(Setting("ERRFILE").set, 0);
  // The default comes back as 895, not the 852 set above and not zero.
  EXPECT_EQ(Setting("CODEPAGE").value, 895);
  EXPECT_STREQ(Setting("TEXTDECS").text, "-");
  EXPECT_EQ(DeviceVersion, 0);
  // Rate slots return to -1 rather than zero.
  EXPECT_EQ(TaxRates[4], -1);
  EXPECT_EQ(DepartmentFlags[3], 0);
  EXPECT_EQ(JobRequest[RequestJobAt], '0');
  EXPECT_EQ(FromRecord, 0);
  EXPECT_EQ(SpinnerMark, '/');
  EXPECT_EQ(LinkState.Errors, 0);
  EXPECT_EQ(FramesReceived, 0);
  EXPECT_EQ(FrameBuffer[0], 0);
  EXPECT_EQ(KeySlotCount, 0);
  EXPECT_EQ(KeyRequestSent, 0);
  // A null pointer, not an empty string.
  EXPECT_EQ(TableArgument, nullptr);
  EXPECT_TRUE(CurrentLayout.empty());
  EXPECT_EQ(PendingFieldCount, 0);
  EXPECT_EQ(JobRecords.rescaleLink, &JobRescaleLink);
  EXPECT_EQ(JobStatus, 0);
  EXPECT_EQ(CurrentRecordNumber, 0);
}

}  // namespace
