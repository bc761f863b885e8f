#include "dovremik/link/model_setting.h"

#include <filesystem>
#include <string>

#include "dovremik/settings.h"
#include "frame/ini_edit.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// The settings file the loader would have read: its exact name, else a name
// that differs only in case (files copied from Windows); empty when none.
std::string FindFile(const std::string& wanted) {
  const std::string found = FindFileAnyCase(wanted);
  std::error_code ec;
  if (found.empty() || !fs::is_regular_file(found, ec)) return {};
  return found;
}

}  // namespace

void StoreModelType(int code) {
  std::string path = FindFile("dovremik.ini");
  if (path.empty()) path = FindFile(ExeIniPath);
  if (path.empty()) return;
  const char* key = Setting("#TYP").text;
  StoreIniValue(path, "Setup", key ? key : "0", code);
}
