#include "frame/program_profile.h"

#include "frame/settings.h"

namespace {

const ProgramProfile* running = nullptr;

}  // namespace

void SetRunningProgram(const ProgramProfile* profile) { running = profile; }

const ProgramProfile* RunningProgram() { return running; }

SettingEntry* ProgramSetting(const char* key) {
  return running ? FindSetting(running->settings, key) : nullptr;
}
