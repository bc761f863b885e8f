/*
 * Prints the program banner and, when the job cannot run, either the usage text or the settings
 * listing. Both paths leave JobStatus at -1.
 */
#include "quarnel/driver/usage.h"

#include "frame/job_host.h"
#include "frame/output.h"
#include "frame/settings.h"
#include "quarnel/settings.h"

namespace {

constexpr unsigned long BuildNumber = 31207;
constexpr char BannerNotice[] = "Prenos údajov PC - pokladnica";

void ShowSettingsListing() {
  PrintOutput("\n.%s:\t-Parameter-- -Hodnota---", SettingsFileName);
  // Only rows before RegisterRowIndex are listed. Rows of type 'N' print their number and the
  // others print their text, with a null text shown as empty.
  for (int i = 0; i < RegisterRowIndex; ++i) {
    const SettingEntry& row = Settings[i];
    if (row.type == 'N')
      PrintOutput("\n.\t\t %-10s\t= %i", row.name, static_cast<int>(row.value));
    else
      PrintOutput("\n.\t\t %-10s\t= %s", row.name, row.text ? row.text : "");
  }
}

}  // namespace

const char UsageText[] =
    "\n.Parametre riadku:  ##[##]  X[m]  [/PAR=hodnota]  [od]  [do]  [dbf]"
    "\n.\t# -\tčíslo pokladnice master [slave]"
    "\n.\t? -\tvýpis parametrov inicializačného súboru"
    "\n.\tX -\tčíslo úlohy (Job)"
    "\n.\tm -\t'0' čítanie údajov"
    "\n.\t \t'1' zápis údajov do pokladnice (A..Y)"
    "\n.\t\t'2' nulovanie údajov (uzávierka a..l)"
    "\n.\tod -\tpočiatočné číslo záznamu alebo PLU)"
    "\n.\tdo -\thorná hranica údajov"
    "\n.\tdbf -\tadresár uloženia dát s názvom DBF súboru"
    "\n.\tPAR -\tredefinícia parametra .INI súboru.";

void WriteBanner() { PrintOutput("\rQuarnel V3.12wX #%lu  %s", BuildNumber, BannerNotice); }

int ShowUsage(int argc, const char* firstArgument) {
  WriteBanner();
  // The listing needs exactly one argument after the program, starting with "?" or "/?". A text
  // such as "?x" also lists.
  const bool listing = argc == 2 && firstArgument &&
                       (firstArgument[0] == '?' || (firstArgument[0] == '/' && firstArgument[1] == '?'));
  if (listing)
    ShowSettingsListing();
  else
    WriteOutput(UsageText);
  // A -1 makes EndOfJob leave the window open as it is.
  JobStatus = -1;
  return -1;
}
