/*
 * Copies the positional command-line arguments into fixed fields of the JobRequest buffer: the
 * register pair, the job field and right-aligned record numbers. The fifth argument becomes the
 * table argument. Setting arguments are skipped without using up a position.
 */
#include "quarnel/driver/job_arguments.h"

#include <cstring>

#include "frame/numbers.h"
#include "frame/settings.h"
#include "quarnel/job_request.h"
#include "quarnel/records/job_table_open.h"

int FromRecord = 0;
int ToRecord = 0;

namespace {

void TakeRegister(const char* text) {
  const size_t length = std::strlen(text);
  char* field = JobRequest + RequestMasterAt;
  // For example, "7" writes 0707 and "12" writes 1212. A longer text such as "1203" fills the four
  // places directly, here master 12 and slave 03.
  if (length == 1) {
    // One digit is register 0n, master and slave alike.
    field[0] = '0';
    field[1] = text[0];
    field[2] = '0';
    field[3] = text[0];
  } else if (length == 2) {
    std::memcpy(field, text, 2);
    std::memcpy(field + 2, text, 2);
  } else {
    std::memcpy(field, text, length < 4 ? length : 4);
  }
}

void TakeJob(const char* text) {
  const size_t length = std::strlen(text);
  // At most two characters are copied; a shorter text leaves the rest of the field as it was.
  std::memcpy(JobRequest + RequestJobAt, text, length < 2 ? length : 2);
}

// Right-aligned over the field's zeros; of a longer text its last digits.
void TakeRange(const char* text, int at) {
  size_t length = std::strlen(text);
  if (length > static_cast<size_t>(RequestRangeWidth)) {
    // With a width of 5, "1234567" keeps "34567", while "42" lands in the last two places.
    text += length - RequestRangeWidth;
    length = RequestRangeWidth;
  }
  std::memcpy(JobRequest + at + RequestRangeWidth - length, text, length);
}

}  // namespace

int ParseJobArguments(int argc, char** argv) {
  int position = 0;
  // Parsing stops after five positions, so any later positional arguments are ignored.
  for (int i = 1; i < argc && position < 5; ++i) {
    const char* argument = argv[i];
    if (argument == nullptr || IsSettingArgument(argument)) continue;
    switch (++position) {
      case 1: TakeRegister(argument); break;
      case 2: TakeJob(argument); break;
      case 3: FromRecord = TextToInt32(argument); TakeRange(argument, RequestFromAt); break;
      case 4: ToRecord = TextToInt32(argument); TakeRange(argument, RequestToAt); break;
      case 5: TableArgument = argument; break;
    }
  }
  return 0;
}
