// The register's replies beyond their framing: identification, decimals, VAT
// rates, the indexed record count and a data block split into records.  The
// first byte picks the reply, the second gives the register's VAT level count
// or the record size; the rest is the reply's data.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dovremik/job_state.h"
#include "dovremik/jobs/read_write_jobs.h"
#include "dovremik/link/identification.h"
#include "dovremik/link/packet.h"
#include "frame/job_host.h"

namespace {

template <size_t N>
void MustEndInNul(const char (&text)[N]) {
  if (!std::memchr(text, 0, N)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size - 2 > PacketDataRoom) return 0;
  const uint8_t pick = data[0];
  const uint8_t param = data[1];
  const size_t length = size - 2;
  ResetJobState();
  PacketBuffer.type = PacketData;
  PacketBuffer.SetLength(static_cast<uint16_t>(length));
  std::memcpy(PacketBuffer.data, data + 2, length);

  switch (pick % 5) {
    case 0:
      if (TakeRegisterInfo()) {
        MustEndInNul(RegisterInfo.RegisterName);
        MustEndInNul(RegisterInfo.JournalDirName);
        if (RegisterInfo.JournalFill > 100) std::abort();
      } else if (JobStatus != 213) {
        std::abort();
      }
      break;
    case 1:
      RegisterInfo.InfoFlags = param & 1;
      std::memcpy(RegisterInfo.RegisterName, "roze2000T-F", 12);
      if (TakeDecimals() && (RegisterInfo.PriceDecimals > 3 || RegisterInfo.QuantityDecimals > 3))
        std::abort();
      break;
    case 2:
      RegisterInfo.TaxLevelCount = param;
      if (!TakeTaxRates() && JobStatus != 213) std::abort();
      if (TaxRates[0] != -1) std::abort();
      for (double rate : TaxRates)
        if (!std::isfinite(rate)) std::abort();
      break;
    case 3:
      // The indexed sales read takes its record count from the first word.
      if (length >= 2 && PacketBuffer.Word(0) != (data[2] | data[3] << 8)) std::abort();
      break;
    default: {
      RecordList list;
      const int recordSize = param >> 1;
      const int skip = param & 1 ? 2 : 0;
      if (SplitRecords(PacketBuffer, recordSize, skip, list)) {
        for (const auto& record : list)
          if (record.size() != static_cast<size_t>(recordSize)) std::abort();
        if (list.size() * static_cast<size_t>(recordSize) + static_cast<size_t>(skip) != length)
          std::abort();
      } else if (JobStatus != 213) {
        std::abort();
      }
    }
  }
  return 0;
}
