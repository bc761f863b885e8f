// The register line ("15", "12,9600") and the TAXTABLE rates as a user may
// write them.  The first byte picks the register row's key form; the text up
// to the first NUL is the register line, the rest TAXTABLE.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dovremik/job_state.h"
#include "dovremik/link/identification.h"
#include "dovremik/link/port_line.h"
#include "dovremik/settings.h"
#include "frame/job_host.h"
#include "frame/numbers.h"
#include "frame/register_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t nul = input.find('\0');
  std::string line = input.substr(0, nul);
  std::string taxes = nul == std::string::npos ? "" : input.substr(nul + 1);

  SettingEntry row{"01", 'C', 0, line.data(), 0.0, 1};
  row.value = TextToInt32(line.c_str());
  if (data[0] & 1) row.name[1] = '2';
  const RegisterLineRules& rules = RegisterLineCodes;
  const RegisterPort port = ParseRegisterLine(row, rules);
  const int rateResult = CheckRegisterRate(port, rules);
  const int portResult = CheckRegisterPort(port, rules);
  if (rateResult != 0 && rateResult != rules.badRateCode) std::abort();
  if (portResult != 0 && portResult != rules.badPortCode) std::abort();
  if (portResult == 0 && (port.port < 1 || port.port > 99)) std::abort();

  Setting("TAXTABLE").text = taxes.data();
  double found[8] = {-1, 0, 0, 0, 0, 0, 0, 0};
  JobStatus = 0;
  const bool ok = ParseTaxTable(found, 1 + data[0] % 7);
  if (ok != (JobStatus == 0)) std::abort();
  if (found[0] != -1) std::abort();
  ResetJobState();
  return 0;
}
