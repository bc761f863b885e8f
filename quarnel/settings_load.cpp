#include "quarnel/settings_load.h"

#include "frame/exe_dir.h"
#include "frame/settings.h"
#include "quarnel/settings_table.h"

int LoadSettings(const char* registerNumber, int argc, char** argv) {
  // The file is read as it is: a byte 0x1A is text like any other.
  const SettingsSource source{Settings, &RegisterLine(), SettingsFileName,
                              GetExeDirectory() + SettingsFileName, 200, 204, 201, false};
  return LoadSettingsFrom(source, registerNumber, argc, argv);
}
