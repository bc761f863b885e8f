/*
 * Sets up the table library context for the job, then reads the register line, checks it and opens
 * its port, returning 0 or the first failing code. CREATE with a job mode other than '0' gives 211
 * before the line is read; then come the rate check, the CODEPAGE setting (235), the port check
 * and the opening itself.
 */
#include "dovremik/link/port_line.h"

#include "dbf/context4.h"
#include "dovremik/job_params.h"
#include "dovremik/link/packet.h"
#include "dovremik/link/port_glue.h"
#include "dovremik/settings.h"
#include "frame/oem_chars.h"
#include "frame/output.h"
#include "frame/register_line.h"
#include "frame/table_context.h"

int OpenRegisterPort() {
  db4init(&TableContext);
  TableContext.keep_existing_files = 0;
  // A table being filled is the job's alone; one being sent may be sent by
  // other copies at the same time.
  TableContext.create_hold = hold4exclusive;
  TableContext.open_hold = hold4shared;
  TableContext.report_unknown_field = 0;
  if (Setting("CREATE").value != 0 && JobParams.JobMode != '0') return 211;

  const RegisterPort line = ParseRegisterLine(RegisterLine(), RegisterLineCodes);
  PrintOutput("\n.Otváram COM%i, %uBd...", line.port, line.rate);

  if (int failed = CheckRegisterRate(line, RegisterLineCodes)) return failed;
  if (!KnownCodePage(Setting("CODEPAGE").value)) return 235;
  if (int failed = CheckRegisterPort(line, RegisterLineCodes)) return failed;
  if (!OpenPortForJob(line.port, static_cast<int>(line.rate))) return RegisterLineCodes.badPortCode;
  return 0;
}
