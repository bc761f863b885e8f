/*
 * Checks the job letter and mode against the job table. Before a job runs, it fetches what the
 * register must supply: price decimals, VAT rates, and for indexed sales reads the record count.
 * Values given as settings replace the queries to the register.
 */
#include "dovremik/jobs/job_settings.h"

#include <cstdint>
#include <cstring>

#include "dovremik/job_params.h"
#include "dovremik/link/connection.h"
#include "dovremik/link/identification.h"
#include "dovremik/link/packet.h"
#include "dovremik/settings.h"
#include "dovremik/tables/job_table.h"
#include "frame/job_host.h"
#include "frame/output.h"

namespace {

// The count reply holds one 16-bit word.
constexpr int CountReplySize = 2;

bool IsSet(const char* key) { return Setting(key).set != 0; }

}  // namespace

int ValidateJob() {
  const JobEntry* row = FindJob(JobParams.JobLetter);
  if (row == nullptr) return 205;
  if (!JobAllowsMode(*row, JobParams.JobMode)) return 211;
  // A read adds 0x80 to the row's command, so command 0x1F read gives 0x9F.
  JobParams.JobCommand = static_cast<uint16_t>(row->Command + (JobParams.JobMode == '0' ? 0x80 : 0));
  return 0;
}

int PrepareJobSettings(char letter) {
  JobEntry* row = FindJob(letter);
  if (row == nullptr) return JobStatus = 205;
  const bool zeroing = JobParams.JobMode == '2';

  if (letter != 0 && std::strchr(DecimalsJobLetters, letter) && !zeroing) {
    if (IsSet("DECIMALS")) {
      int32_t decimals = Setting("DECIMALS").value;
      // Only 0 to 3 decimals are accepted; anything else fails with 235.
      if (decimals < 0 || decimals > 3) return JobStatus = 235;
      RegisterInfo.PriceDecimals = static_cast<uint8_t>(decimals);
    } else {
      WriteOutput("s\b");
      if (!ReadDecimals()) return JobStatus;
    }
  }

  if (letter != 0 && std::strchr(TaxRateJobLetters, letter) && !zeroing) {
    if (IsSet("TAXTABLE")) {
      if (!ParseTaxTable(TaxRates.data(), 7)) return JobStatus;
    } else {
      WriteOutput("t\b");
      if (!ReadTaxRates()) return JobStatus;
    }
  }

  // Both bounds are cleared, and the first reply word replaces the row's Count. CheckRange then
  // sets the range to 1..Count from the register's answer.
  if (JobParams.JobMode == '0' && row->Command == 0x1F) {
    // Indexed sales: the register says how many PLUs have sales.
    JobParams.FromRecord = JobParams.ToRecord = 0;
    WriteOutput("#\b");
    Packet request = MakeCommandPacket(0x98, 0, 0);
    if (!RequestBlock(request, PacketBuffer, PacketBound) || ReplyShorterThan(PacketBuffer, CountReplySize))
      return JobStatus;
    row->Count = PacketBuffer.Word(0);
  }
  return JobStatus;
}
