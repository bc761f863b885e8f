#include "quarnel/job_state.h"

#include "frame/job_host.h"
#include "frame/report.h"
#include "quarnel/driver/job_arguments.h"
#include "quarnel/job_request.h"
#include "quarnel/keys/key_emulation.h"
#include "quarnel/link/port_glue.h"
#include "quarnel/link_state.h"
#include "quarnel/progress.h"
#include "quarnel/records/job_layouts.h"
#include "quarnel/records/job_table_open.h"
#include "quarnel/records/record_mapping.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"

// Globals that start empty and have no reset of their own are emptied here;
// the rest are put back by their own files, from the constants their
// definitions use.
void ResetJobState() {
  JobStatus = 0;
  CurrentRecordNumber = 0;

  ResetSettings();
  ResetRegisterState();
  ResetJobRequest();
  FromRecord = 0;
  ToRecord = 0;
  ResetProgressStrip();

  ClosePort();
  ResetLinkState();
  ResetKeyEmulation();

  TableArgument = nullptr;
  CurrentLayout.clear();
  PendingFieldCount = 0;
  ResetRecordMapping();
}
