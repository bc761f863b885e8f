// The running job's parameters from the command line (JobParams).
#pragma once
#include <cstdint>

// The running job, filled once from the command line.
#pragma pack(push, 1)
struct JobParamsRecord {
  char RegisterNumber[2];      // two characters, no terminator; "00"
  char JobLetter;              // '0' until parsed
  char JobMode;                // '0' read, '1' write, '2' zero
  uint16_t JobCommand;         // the job row's Command, +0x80 for reading
  int32_t FromRecord;          // 0 = not given
  int32_t ToRecord;            // 0 = not given
  int32_t RecordCount;
  int32_t ProgressTotal;       // 0 switches the percentage off
  int32_t ProgressDone;
};
#pragma pack(pop)
extern JobParamsRecord JobParams;

// Back to before the command line was read.
void ResetJobParams();
