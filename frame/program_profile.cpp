/*
 * Holds the registered profile in one pointer that settings lookups and error reporting read;
 * registering also switches the table library's default reporters.
 */
#include "frame/program_profile.h"

#include "dbf/error4.h"
#include "frame/report.h"
#include "frame/settings.h"

namespace {

const ProgramProfile* running = nullptr;

}  // namespace

void SetRunningProgram(const ProgramProfile* profile) {
  running = profile;
  // Every table context the program initialises reports to it.
  db4set_default_reporters(profile ? &FrameReporters : nullptr);
}

const ProgramProfile* RunningProgram() { return running; }

SettingEntry* ProgramSetting(const char* key) {
  return running ? FindSetting(running->settings, key) : nullptr;
}
