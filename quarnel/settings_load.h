#pragma once

// The settings file's name; looked for in the current directory, then
// beside the program.
constexpr char SettingsFileName[] = "QUARNEL.INI";

// Fills Settings from the settings file, then from the /KEY=value arguments:
// 0, 200 (no file), 204 (bad argument), 201 (register line unset).
// `registerNumber` names the register line (its first two characters).
int LoadSettings(const char* registerNumber, int argc, char** argv);
