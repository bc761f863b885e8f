/*
 * Keeps the first program's settings table, its built-in defaults and the path of the settings
 * file next to the executable. Each default text is a writable array of its own, and StartSettings
 * is built from the table as it stands at start so that ResetSettings can hand those rows back.
 * Lookups by key go through the frame's SettingOrBlank. LoadSettings fills ExeIniPath when it is
 * empty, then passes this table, its register line row and both file paths to the frame's
 * LoadSettingsFrom.
 */
#include "dovremik/settings.h"

#include <iterator>

#include "frame/exe_dir.h"

namespace {

// Every default text is an array of its own: TEXTDECS and TEXTFLDS are
// changed in place.
char codePageText[] = "852";
char dispModeText[] = "1";
char skipZeroText[] = "1";
char createText[] = "0";
char typeText[] = "0";
char keyTotalText[] = "1";
char taxTableText[] = "-";
char decimalsText[] = "-";
char breakText[] = "-";
char openDrawerText[] = "0";
char textFileText[] = "0";
char textHeadText[] = "1";
char textTrimText[] = "1";
char textFieldsText[] = "\t\bTAB";  // separator, then a backspace over it for listings
char textDecimalsText[] = "-";
char printText[] = "1";
char docPathText[] = "-";
char errExitText[] = "1";
char errFileText[] = "DOVREMIK.ERR";
char registerLineText[] = "";
char endText[] = "";

}  // namespace

// Each row gives the key, 'N' for a number or 'C' for text, the numeric default and the default
// text. The row with an empty key is the register line, and the row with type 0 ends the table.
SettingEntry Settings[] = {
    {"CODEPAGE", 'N', 852, codePageText, 0.0, 0},
    {"DISPMODE", 'N', 1, dispModeText, 0.0, 0},
    {"SKIPZERO", 'N', 1, skipZeroText, 0.0, 0},
    {"CREATE", 'N', 0, createText, 0.0, 0},
    {"#TYP", 'N', 0, typeText, 0.0, 0},
    {"KEYTOTAL", 'N', 1, keyTotalText, 0.0, 0},
    {"TAXTABLE", 'C', 0, taxTableText, 0.0, 0},
    {"DECIMALS", 'N', 2, decimalsText, 0.0, 0},
    {"BREAK", 'N', 1, breakText, 0.0, 0},
    {"OPENDRW", 'N', 0, openDrawerText, 0.0, 0},
    {"TEXTFILE", 'N', 0, textFileText, 0.0, 0},
    {"TEXTHEAD", 'N', 1, textHeadText, 0.0, 0},
    {"TEXTTRIM", 'N', 1, textTrimText, 0.0, 0},
    {"TEXTFLDS", 'C', 0, textFieldsText, 0.0, 0},
    {"TEXTDECS", 'C', 0, textDecimalsText, 0.0, 0},
    {"PRINT", 'N', 1, printText, 0.0, 0},
    {"DOCPATH", 'C', 0, docPathText, 0.0, 0},
    {"ERREXIT", 'N', 1, errExitText, 0.0, 0},
    {"ERRFILE", 'C', 0, errFileText, 0.0, 0},
    {"", 'C', 0, registerLineText, 0.0, 0},  // register line, named by LoadSettings
    {"", 0, 0, endText, 0.0, 0},
};

// Nineteen keyed rows, the register line and the end row: adding a key before the register line
// also means moving RegisterRowIndex.
static_assert(sizeof Settings / sizeof Settings[0] == RegisterRowIndex + 2);

std::string ExeIniPath;

namespace {

// Defined after Settings in the same file, so the table's rows are already set when the snapshot
// is taken.
const BuiltInSettings StartSettings(Settings, std::size(Settings));

}  // namespace

void ResetSettings() {
  StartSettings.Restore(Settings);
  ExeIniPath.clear();
}

SettingEntry& Setting(const char* key) { return SettingOrBlank(Settings, key); }

SettingEntry& RegisterLine() { return Settings[RegisterRowIndex]; }

SettingsSource ProgramSettingsSource(const std::string& localPath) {
  // 231, 235 and 232 are the result codes that LoadSettings reports; localPath is searched before
  // ExeIniPath.
  return SettingsSource{Settings, &RegisterLine(), localPath, ExeIniPath, 231, 235, 232, true};
}

int LoadSettings(const char* registerNumber, int argc, char** argv) {
  // A path set before the first load is kept; after ResetSettings it is computed again.
  if (ExeIniPath.empty()) ExeIniPath = GetExeDirectory() + "dovremik.ini";
  return LoadSettingsFrom(ProgramSettingsSource("dovremik.ini"), registerNumber, argc, argv);
}
