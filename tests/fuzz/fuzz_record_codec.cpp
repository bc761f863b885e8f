// Register records come from the line and table records from any table a
// user hands over: any bytes, of any length, must decode into a table record
// and encode into a register record without touching memory outside either,
// for every job layout and register model.  The table lives in memory: the
// context's file calls serve it.
//
// Input: job letter, model, VAT levels, name length, price decimals, code
// page and SKIPZERO, then a byte whose bit 0 takes the rest as the table
// record's field bytes instead of a register record.  The jobs that only
// write to the register always take them so.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "dbf/context4.h"
#include "dbf/record4.h"
#include "dovremik/codec/record_codec.h"
#include "dovremik/job_params.h"
#include "dovremik/job_state.h"
#include "dovremik/link/packet.h"
#include "dovremik/register_state.h"
#include "dovremik/settings.h"
#include "dovremik/tables/job_table.h"
#include "dovremik/tables/job_table_open.h"
#include "frame/job_host.h"
#include "frame/table_context.h"
#include "tests/dovremik/tables/test_register.h"
#include "tests/fuzz/fuzz_setup.h"
#include "tests/support/memory_disk.h"

namespace {

constexpr char letters[] = "LBCTDPQUKIXcdtpqgnofmFVZ";
constexpr char write_only_letters[] = "FVZ";
constexpr int code_pages[] = {0, 852, -852, 895, 1250, -1250};
// The sale record ends in 14 bytes that the sale job fills before its fields.
constexpr int sale_item_bytes = 14;

// The table's first record made of the given bytes after the deletion byte.
bool PutFieldBytes(db4table* table, const uint8_t* bytes, size_t size) {
  if (tbl4new_record(table, 0) != 0) return false;
  char* record = tbl4record_buffer(table);
  const size_t width = static_cast<size_t>(tbl4record_width(table));
  std::memset(record, ' ', width);
  std::memcpy(record + 1, bytes, std::min(size, width - 1));
  return tbl4write_new_record(table) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7 || size > 4000) return 0;
  fuzzsetup::UseMemoryTables(TableContext);
  TableContext.keep_existing_files = 0;
  TableContext.report_unknown_field = 0;
  fuzzsetup::StartJob(ResetJobState, Settings, TableArgument);

  const char letter = letters[data[0] % (sizeof letters - 1)];
  RegisterInfo = LargeRegister(uint32_t{1} << (data[1] % 32));
  RegisterInfo.TaxLevelCount = data[2] % 12;
  RegisterInfo.PluNameLength = static_cast<uint8_t>(8 + data[3] % 24);
  RegisterInfo.EanLength = static_cast<uint8_t>(8 + data[3] % 7);
  RegisterInfo.PriceDecimals = data[4] & 3;
  Setting("CODEPAGE").value = code_pages[data[5] % 6];
  Setting("SKIPZERO").value = data[5] & 0x80 ? 1 : 0;
  const bool field_bytes = (data[6] & 1) != 0 || std::strchr(write_only_letters, letter) != nullptr;
  const uint8_t* rest = data + 7;
  const size_t rest_size = size - 7;

  const JobEntry* row = FindJob(letter);
  if (row == nullptr) return 0;
  JobParams.JobMode = '0';
  JobParams.FromRecord = 1;
  JobParams.ToRecord = 0;
  db4table* table = OpenJobTable(letter);
  if (table != nullptr) {
    if (field_bytes) {
      PutFieldBytes(table, rest, rest_size);
    } else {
      StoreDeviceRecord(table, *row, 1, rest, rest_size);
    }
    if (JobStatus == 0 && tbl4record_count(table) > 0 && tbl4read_record(table, 1) == 0) {
      RecordList list;
      BuildDeviceRecord(table, *row, 1, &list);
      // The sale job builds its items in the packet, behind fields of its own.
      std::memset(PacketBuffer.data, 0, sizeof PacketBuffer.data);
      if (letter == 'F' && row->SendSize >= sale_item_bytes)
        SaleItemFields = PacketBuffer.data + row->SendSize - sale_item_bytes;
      BuildDeviceRecord(table, *row, 1, nullptr);
      SaleItemFields = nullptr;
    }
  }
  fuzzsetup::EndJob(TableContext);
  return 0;
}
