// Register records come from the line: any bytes, of any length, must decode
// into a table record and encode back without touching memory outside the
// record, for every job layout and register model.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dbf/context4.h"
#include "dbf/record4.h"
#include "dovremik/job_params.h"
#include "dovremik/job_table.h"
#include "dovremik/job_table_open.h"
#include "dovremik/record_codec.h"
#include "dovremik/register_info.h"
#include "dovremik/settings_table.h"
#include "frame/job_host.h"
#include "frame/table_context.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string& TablePath() {
  static const std::string path = [] {
    // A directory of this run's own, removed when the fuzzer exits.
    static const testsupport::TempDir dir("fuzz-record-codec");
    static char noErrorFile[] = "";
    Setting("ERRFILE").text = noErrorFile;
    db4init(&TableContext);
    TableContext.keep_existing_files = 0;
    TableContext.report_unknown_field = 0;
    return dir.File("FUZZ");
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6 || size > 4000) return 0;
  static const char letters[] = "LBCTDPQUKIXcdtpqgnofm";
  static const int codePages[] = {0, 852, -852, 895, 1250, -1250};
  const std::string& path = TablePath();

  char letter = letters[data[0] % (sizeof letters - 1)];
  RegisterInfo.ModelMask = uint32_t{1} << (data[1] % 32);
  RegisterInfo.TaxLevelCount = data[2] % 12;
  RegisterInfo.PluCount = 2400;
  RegisterInfo.DepartmentCount = 40;
  RegisterInfo.ClerkCount = 10;
  RegisterInfo.PluNameLength = static_cast<uint8_t>(8 + data[3] % 24);
  RegisterInfo.DepartmentNameLength = 18;
  RegisterInfo.EanLength = static_cast<uint8_t>(8 + data[3] % 7);
  RegisterInfo.PriceDecimals = data[4] & 3;
  RegisterInfo.AmountDecimals = 2;
  RegisterInfo.QuantityDecimals = 3;
  Setting("CODEPAGE").value = codePages[data[5] % 6];
  Setting("SKIPZERO").value = data[5] & 0x80 ? 1 : 0;

  ResetJobRows();
  const JobEntry* row = FindJob(letter);
  if (row == nullptr) return 0;
  JobStatus = 0;
  TableArgument = path.c_str();
  JobParams.JobMode = '0';
  JobParams.FromRecord = 1;
  JobParams.ToRecord = 0;
  db4table* table = OpenJobTable(letter);
  if (table != nullptr) {
    StoreDeviceRecord(table, *row, 1, data + 6, size - 6);
    if (JobStatus == 0 && tbl4record_count(table) > 0 && tbl4read_record(table, 1) == 0) {
      RecordList list;
      BuildDeviceRecord(table, *row, 1, &list);
      BuildDeviceRecord(table, *row, 1, nullptr);
    }
  }
  db4close_all(&TableContext);
  TableContext.error_code = 0;
  JobStatus = 0;
  TableArgument = nullptr;
  return 0;
}
