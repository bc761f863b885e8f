// The first program's settings table, where its file is looked for, and loading it.
#pragma once
#include <string>

#include "frame/settings.h"

// The first program's settings: CODEPAGE ... ERRFILE, then the register line
// row (named by LoadSettings after the register number), then the end row.
// The program's profile hands it to the frame.
extern SettingEntry Settings[];

// Index of the register line row: the rows before it are the listed keys.
constexpr int RegisterRowIndex = 19;

// The row of a key that the table holds (CODEPAGE, BREAK, #TYP, ...).
SettingEntry& Setting(const char* key);

// The register line row.
SettingEntry& RegisterLine();

// The program's directory followed by "dovremik.ini": the second place where
// the settings file is looked for and where the model code is stored.
// LoadSettings fills it from GetExeDirectory when it is still empty.
extern std::string ExeIniPath;

// How the program reads its settings, the file looked for first at
// localPath, then at ExeIniPath, with the program's result codes.
SettingsSource ProgramSettingsSource(const std::string& localPath);

// Settings back to the built-in rows and texts, ExeIniPath empty.
void ResetSettings();

// Fills Settings from the settings file, then from the /KEY=value arguments:
// 0, 231 (no file), 235 (bad argument), 232 (register line unset).
int LoadSettings(const char* registerNumber, int argc, char** argv);
