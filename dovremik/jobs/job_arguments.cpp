#include "dovremik/jobs/job_arguments.h"

#include <cstring>

#include "dovremik/job_params.h"
#include "dovremik/tables/job_table.h"
#include "dovremik/tables/job_table_open.h"
#include "dovremik/tables/result_texts.h"
#include "dovremik/settings.h"
#include "frame/numbers.h"
#include "frame/output.h"
#include "frame/settings.h"

namespace {

constexpr const char* ProgramName = "dovremik";
constexpr const char* ProgramVersion = " V4.18FX";
constexpr unsigned long BuildNumber = 41806;
constexpr const char* BannerNotice = "Prenos údajov PC - pokladnica";
constexpr const char* MakerLine = "\n.dovremik: spojenie PC s registračnou pokladnicou";

constexpr const char* UsageText =
    "\n.Parametre:  ##[##]  X[m]  [od]  [do]  [dbf]"
    "\n.\t[/par=value]\t* použi inú hodnotu .INI parametra"
    "\n.\t#\t\t- číslo pokladnice"
    "\n.\tX\t\t- číslo úlohy (Job)"
    "\n.\tm\t\t- '0' čítanie údajov"
    "\n.\t\t\t- '1' zápis údajov do pokladnice"
    "\n.\t\t\t- '2' nulovanie údajov o predaji"
    "\n.\tod\t\t- počiatočné číslo položky | vety"
    "\n.\tdo\t\t- koncové číslo položky | vety"
    "\n.\tdbf\t\t- cieľový adresár s názvom DBF súboru";

}  // namespace

void WriteBanner() {
  PrintOutput("\r%s%s  #%lu  %s", ProgramName, ProgramVersion, BuildNumber, BannerNotice);
}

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
          JobParams.RegisterNumber[1] = argument[0];
        } else if (length >= 2) {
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

void ShowUsage() {
  WriteBanner();
  WriteOutput(MakerLine);
  WriteOutput(UsageText);
  WriteOutput("\n\n.-Job--Údaje:----------------------------Mód(y)");
  char last = 0;
  for (const JobEntry* row = JobTable; row->Letter != 0; ++row) {
    if (row->Letter == last) continue;
    last = row->Letter;
    PrintOutput("\n. %c:  %-32s\t%s", row->Letter, row->Description, ModeSetText(row->Modes));
  }
  WriteOutput("\n\n.-Parameter--------Hodnota---");
  for (const SettingEntry* row = Settings; row != &RegisterLine() && row->name[0] != 0; ++row)
    PrintOutput("\n.  %-10s\t= %s", row->name, row->text ? row->text : "");
}
