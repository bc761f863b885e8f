// Flag areas come from register records and digit texts from tables: any
// bytes must convert without reading or writing outside the 5-byte area.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "dovremik/job_state.h"
#include "dovremik/tables/flag_fields.h"
#include "frame/job_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  static const char letters[] = "DdPpQqUuFfC";
  RegisterInfoRecord info{};
  char letter = letters[data[0] % (sizeof letters - 1)];
  info.ModelMask = uint32_t{1} << (data[1] % 32);
  int key = data[2] % 3;
  static const int parts[] = {0, FlagVatLevel, FlagDepartment, FlagState};
  int part = parts[data[3] % 4];
  info.TaxLevelCount = data[4];
  uint8_t area[5];
  std::memcpy(area, data + 5, 5);
  std::string text(reinterpret_cast<const char*>(data + 10), size - 10);

  // The job state is reset so a JobStatus left by an earlier input cannot block the write-back
  // below.
  ResetJobState();
  std::string digits;
  ConvertFlagField(info, letter, 'R', key, part, area, &digits);
  // The write pass gets the fuzzed text only for a whole field; with a part picked it gets null.
  ConvertFlagField(info, letter, 'W', key, part, area, part ? nullptr : &text, static_cast<int8_t>(data[4]));
  // Writing back the digits just read checks that a whole-field round trip is accepted.
  if (JobStatus == 0 && part == 0) ConvertFlagField(info, letter, 'W', key, 0, area, &digits);

  uint64_t mask = 0;
  // Bytes 2 to 6 form a mask of up to 40 bits, one per bit of the 5-byte area.
  std::memcpy(&mask, data + 2, 5);
  uint32_t value = ExtractBits(area, mask);
  InsertBits(area, mask, value);
  // A value inserted under a mask must come back unchanged when extracted with the same mask.
  if (ExtractBits(area, mask) != value) __builtin_trap();
  return 0;
}
