// Any table the user hands a write or sale job: whatever its header, fields
// and contents, opening it as the job's table and building the register's
// records from it must stay inside its buffers.  The first byte picks the job
// letter and the register family, the second the code page and decimals; the
// rest is the table file, served from memory.
#include <cstddef>
#include <cstdint>

#include "dbf/context4.h"
#include "dbf/record4.h"
#include "dovremik/codec/record_codec.h"
#include "dovremik/job_params.h"
#include "dovremik/job_state.h"
#include "dovremik/register_state.h"
#include "dovremik/settings.h"
#include "dovremik/tables/job_table.h"
#include "dovremik/tables/job_table_open.h"
#include "frame/job_host.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "tests/dovremik/tables/test_register.h"
#include "tests/fuzz/fuzz_setup.h"
#include "tests/support/memory_disk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  fuzzsetup::UseMemoryTables(TableContext);
  fuzzsetup::StartJob(ResetJobState, Settings, TableArgument);
  static const char letters[] = "LBCTDPQFUKVXZ";
  static const int codePages[] = {0, 852, -852, 895, 1250, -1250};
  const char letter = letters[data[0] % (sizeof letters - 1)];
  RegisterInfo = LargeRegister(uint32_t{1} << (data[0] >> 3));
  RegisterInfo.TaxLevelCount = static_cast<uint8_t>(1 + data[1] % 8);
  RegisterInfo.PriceDecimals = data[1] & 3;
  Setting("CODEPAGE").value = codePages[(data[1] >> 2) % 6];
  testsupport::MemoryFile().assign(data + 2, data + size);

  const JobEntry* row = FindJob(letter);
  if (row == nullptr) return 0;
  JobParams.JobMode = '1';
  try {
    if (db4table* table = OpenJobTable(letter)) {
      const int32_t count = tbl4record_count(table);
      for (int32_t r = 1; r <= count && r <= 50 && JobStatus == 0; ++r) {
        if (tbl4read_record(table, r) != 0) break;
        RecordList list;
        BuildDeviceRecord(table, *row, r, &list);
        BuildDeviceRecord(table, *row, r, nullptr);
      }
    }
  } catch (const SilentAbort&) {
  }
  fuzzsetup::EndJob(TableContext);
  return 0;
}
