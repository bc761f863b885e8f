// The second program's received bytes: collected into frames one byte at a
// time, checked and unpacked into the reply buffer, and each good payload
// stored as (part of) a record of the job's table.  The first byte picks the
// job letter, the second the register's version and decimals; the rest
// arrives on the line.  The table lives in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dbf/context4.h"
#include "frame/job_host.h"
#include "frame/report.h"
#include "quarnel/job_state.h"
#include "quarnel/link/frame_protocol.h"
#include "quarnel/link_state.h"
#include "quarnel/records/job_layouts.h"
#include "quarnel/records/job_table_open.h"
#include "quarnel/records/record_mapping.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"
#include "tests/fuzz/fuzz_setup.h"
#include "tests/support/memory_disk.h"

namespace {

void StartCollecting() {
  LinkState.Mode = 1;
  LinkState.Position = 0;
  LinkState.Flags = 0;
  LinkState.Errors = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static db4context context;
  fuzzsetup::UseMemoryTables(context);
  context.keep_existing_files = 0;  // a read job replaces its table
  fuzzsetup::StartJob(ResetJobState, Settings, TableArgument);
  static const char letters[] = "PUTCKGWXLabcdefijo";
  const char letter = letters[data[0] % (sizeof letters - 1)];
  static const int versions[] = {12, 19, 20, 25};
  DeviceVersion = versions[data[1] & 3];
  PriceDecimals = (data[1] >> 2) & 3;
  DepartmentFlagsAnd = data[1] & 0x10 ? 3 : 2;
  Setting("CODEPAGE").value = data[1] & 0x20 ? 852 : 1250;

  testsupport::MemoryFile().clear();
  try {
    db4table* table = OpenJobTable(&context, letter, '0', PriceDecimals, DepartmentFlagsAnd);
    StartCollecting();
    for (size_t i = 2; i < size; ++i) {
      OnReceivedByte(data[i]);
      if (LinkState.Position > FrameCapacity) std::abort();
      if (!(LinkState.Flags & LinkFrameComplete)) continue;
      const uint8_t verdict = TakeFrame(FrameBuffer);
      const int payload = ReceivedPayloadLength();
      if (payload < 0 || payload >= FrameBufferSize) std::abort();
      if (payload > 0 && FrameBuffer[payload] != 0) std::abort();
      if (verdict == ACK && table && payload > 0) {
        if (StoreDeviceRecord(table, FrameBuffer, letter, PriceDecimals, DepartmentFlagsAnd) ==
            RecordTextCut)
          break;
      }
      StartCollecting();
    }
  } catch (const SilentAbort&) {
  }
  fuzzsetup::EndJob(context);
  return 0;
}
