/*
 * Ends the register job by closing the port and then every table. An abort first records the
 * library's error code in JobStatus, then closes, then throws SilentAbort.
 */
#include "quarnel/driver/job_control.h"

#include "dbf/context4.h"
#include "frame/job_host.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "quarnel/link/port_glue.h"
#include "quarnel/link_state.h"

int CloseRegisterJob() {
  ClosePort();
  return db4close_all(&TableContext);
}

int AbortRegisterJob(db4context* context) {
  JobStatus = context->error_code;
  CloseRegisterJob();
  throw SilentAbort{};
}

void RequestLinkAbort() { SetLinkAbort(); }
