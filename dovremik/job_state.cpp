#include "dovremik/job_state.h"

#include <algorithm>
#include <iterator>

#include "dovremik/codec/record_codec.h"
#include "dovremik/job_params.h"
#include "dovremik/jobs/read_write_jobs.h"
#include "dovremik/journal/journal_files.h"
#include "dovremik/journal/journal_job.h"
#include "dovremik/link/model_table.h"
#include "dovremik/link/packet.h"
#include "dovremik/link/port_glue.h"
#include "dovremik/progress.h"
#include "dovremik/register_state.h"
#include "dovremik/settings.h"
#include "dovremik/tables/field_list.h"
#include "dovremik/tables/job_table.h"
#include "dovremik/tables/job_table_open.h"
#include "frame/job_host.h"
#include "frame/report.h"

// Globals that start empty and have no reset of their own are emptied here;
// the rest are put back by their own files, from the constants their
// definitions use.
void ResetJobState() {
  JobStatus = 0;
  CurrentRecordNumber = 0;
  CurrentItemNumber = 0;

  ResetSettings();
  ResetRegisterState();
  ResetJobParams();
  ResetSpinner();

  ComPort.Close();
  ResetPackets();
  ResetModelTable();

  ResetJobRows();
  std::fill(std::begin(FieldList), std::end(FieldList), db4field_info{});
  SkipZeroFirst = 0;
  SkipZeroLast = 0;
  TableArgument = nullptr;
  CurrentTable = nullptr;
  MarkIndex(0);
  SaleItemFields = nullptr;

  JournalDirectory.clear();
  UseJournalFiles(nullptr);
  ResetJournalCrc();
}
