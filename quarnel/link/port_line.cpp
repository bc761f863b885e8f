#include "quarnel/link/port_line.h"

#include "dbf/context4.h"
#include "frame/oem_chars.h"
#include "frame/output.h"
#include "frame/register_line.h"
#include "frame/table_context.h"
#include "quarnel/link/port_glue.h"
#include "quarnel/settings.h"

namespace {

constexpr RegisterLineRules RegisterLineCodes{BaudRateCodes, 202, 203};

}  // namespace

int OpenRegisterPort() {
  db4init(&TableContext);
  TableContext.keep_existing_files = 0;
  // A table being filled is the job's alone; one being sent may be sent by
  // other copies at the same time.
  TableContext.create_hold = hold4exclusive;
  TableContext.open_hold = hold4shared;
  TableContext.report_unknown_field = Setting("ALLFIELD").value;

  // The whole port number counts: 300 is no port, not port 44.
  const RegisterPort line = ParseRegisterLine(RegisterLine(), RegisterLineCodes);
  PrintOutput("\n.Otváram COM%i, %iBd...", line.port, static_cast<int>(line.rate));

  if (int failed = CheckRegisterPort(line, RegisterLineCodes)) return failed;
  if (int failed = CheckRegisterRate(line, RegisterLineCodes)) return failed;
  if (OpenPortForJob(line.port, static_cast<int>(line.rate)) != 0) return RegisterLineCodes.badPortCode;
  if (!KnownCodePage(Setting("CODEPAGE").value)) return 204;
  return 0;
}
