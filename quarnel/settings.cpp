#include "quarnel/settings.h"

#include <iterator>

#include "frame/exe_dir.h"
#include "frame/settings.h"

namespace {

// Every default text is an array of its own: TEXTDECS and TEXTFLDS are
// changed in place.
char codePageText[] = "895";
char dispModeText[] = "1";
char skipZeroText[] = "1";
char allFieldText[] = "1";
char pluSaleText[] = "0";
char skipJobsText[] = "";
char textFileText[] = "0";
char textHeadText[] = "1";
char textTrimText[] = "1";
char textFieldsText[] = "\t\bTAB";  // separator, then a backspace over it for listings
char textDecimalsText[] = "-";
char errExitText[] = "1";
char errFileText[] = "QUARNEL.ERR";
char registerLineText[] = "";
char endText[] = "";

}  // namespace

SettingEntry Settings[] = {
    {"CODEPAGE", 'N', 895, codePageText, 0.0, 0},
    {"DISPMODE", 'N', 1, dispModeText, 0.0, 0},
    {"SKIPZERO", 'N', 1, skipZeroText, 0.0, 0},
    {"ALLFIELD", 'N', 1, allFieldText, 0.0, 0},
    {"PLUSALE", 'N', 0, pluSaleText, 0.0, 0},
    {"SKIPJOBS", 'C', 0, skipJobsText, 0.0, 0},
    {"TEXTFILE", 'N', 0, textFileText, 0.0, 0},
    {"TEXTHEAD", 'N', 1, textHeadText, 0.0, 0},
    {"TEXTTRIM", 'N', 1, textTrimText, 0.0, 0},
    {"TEXTFLDS", 'C', 0, textFieldsText, 0.0, 0},
    {"TEXTDECS", 'C', 0, textDecimalsText, 0.0, 0},
    {"ERREXIT", 'N', 1, errExitText, 0.0, 0},
    {"ERRFILE", 'C', 0, errFileText, 0.0, 0},
    {"", 'C', 0, registerLineText, 0.0, 0},  // register line, named when the settings load
    {"", 0, 0, endText, 0.0, 0},
};

static_assert(sizeof Settings / sizeof Settings[0] == RegisterRowIndex + 2);

namespace {

const BuiltInSettings StartSettings(Settings, std::size(Settings));

}  // namespace

void ResetSettings() { StartSettings.Restore(Settings); }

SettingEntry& Setting(const char* key) { return SettingOrBlank(Settings, key); }

SettingEntry& RegisterLine() { return Settings[RegisterRowIndex]; }

int LoadSettings(const char* registerNumber, int argc, char** argv) {
  // The file is read as it is: a byte 0x1A is text like any other.
  const SettingsSource source{Settings, &RegisterLine(), SettingsFileName,
                              GetExeDirectory() + SettingsFileName, 200, 204, 201, false};
  return LoadSettingsFrom(source, registerNumber, argc, argv);
}
