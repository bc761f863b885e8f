// The second program's settings table, settings file name and loading.
#pragma once
#include "frame/settings.h"

// The second program's settings: CODEPAGE ... ERRFILE, then the register
// line row (named after the master register number when the settings are
// loaded), then the end row.
extern SettingEntry Settings[];

// Index of the register line row: the rows before it are the listed keys.
constexpr int RegisterRowIndex = 13;

// The row of a key that the table holds (CODEPAGE, PLUSALE, TEXTFILE, ...).
SettingEntry& Setting(const char* key);

// The register line row.
SettingEntry& RegisterLine();

// The settings file's name; looked for in the current directory, then
// beside the program.
constexpr char SettingsFileName[] = "QUARNEL.INI";

// Settings back to the built-in rows and texts.
void ResetSettings();

// Fills Settings from the settings file, then from the /KEY=value arguments:
// 0, 200 (no file), 204 (bad argument), 201 (register line unset).
// `registerNumber` names the register line (its first two characters).
int LoadSettings(const char* registerNumber, int argc, char** argv);
