/*
 * Prints the program banner and the usage screen. The screen shows the argument syntax, one line
 * per job letter with its modes, and the built-in settings with their values.
 */
#include "dovremik/jobs/usage.h"

#include "dovremik/settings.h"
#include "dovremik/tables/job_table.h"
#include "dovremik/tables/result_texts.h"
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
  // The leading carriage return starts the banner at the beginning of the current terminal line.
  PrintOutput("\r%s%s  #%lu  %s", ProgramName, ProgramVersion, BuildNumber, BannerNotice);
}

void ShowUsage() {
  WriteBanner();
  WriteOutput(MakerLine);
  WriteOutput(UsageText);
  WriteOutput("\n\n.-Job--Údaje:----------------------------Mód(y)");
  char last = 0;
  // The job table ends at a row with letter 0. Consecutive rows with the same letter are listed
  // once, by the first of them.
  for (const JobEntry* row = JobTable; row->Letter != 0; ++row) {
    if (row->Letter == last) continue;
    last = row->Letter;
    PrintOutput("\n. %c:  %-32s\t%s", row->Letter, row->Description, ModeSetText(row->Modes));
  }
  WriteOutput("\n\n.-Parameter--------Hodnota---");
  // Settings are listed until the register line's entry or an empty name, whichever comes first; a
  // null text prints as empty.
  for (const SettingEntry* row = Settings; row != &RegisterLine() && row->name[0] != 0; ++row)
    PrintOutput("\n.  %-10s\t= %s", row->name, row->text ? row->text : "");
}
