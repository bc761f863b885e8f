/*
 * Walks the command line once. It fills JobParams from the first four positional slots and takes
 * the next argument that is not a setting as TableArgument. Settings still use up a slot, so `05
 * A0 /X=1 9` leaves FromRecord untouched and sets ToRecord to 9.
 */
#include "dovremik/jobs/job_arguments.h"

#include <cstring>

#include "dovremik/job_params.h"
#include "dovremik/tables/job_table_open.h"
#include "frame/numbers.h"
#include "frame/settings.h"

int ParseJobArguments(int argc, char** argv) {
  int position = 0;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (argument == nullptr) continue;
    if (position == 4) {
      // The first argument after the four positions that is not a setting.
      if (!IsSettingArgument(argument)) {
        TableArgument = argument;
        break;
      }
      continue;
    }
    ++position;
    if (IsSettingArgument(argument)) continue;
    size_t length = std::strlen(argument);
    switch (position) {
      case 1:
        if (length == 1) {
          // A single character fills only the second register digit, so "5" keeps the default '0'
          // in front and gives "05".
          JobParams.RegisterNumber[1] = argument[0];
        } else if (length >= 2) {
          // Longer text keeps its last two characters: "1234" gives "34".
          JobParams.RegisterNumber[0] = argument[length - 2];
          JobParams.RegisterNumber[1] = argument[length - 1];
        }
        break;
      case 2:
        if (length >= 1) JobParams.JobLetter = argument[0];
        if (length >= 2) JobParams.JobMode = argument[1];
        break;
      case 3:
        JobParams.FromRecord = TextToInt32(argument);
        break;
      case 4:
        JobParams.ToRecord = TextToInt32(argument);
        break;
    }
  }
  return 0;
}
