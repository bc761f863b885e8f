// A whole settings file and the /KEY=value arguments through the loader.  The
// input is the file, then after each NUL byte one argument.  Every row must
// end up with a NUL-ended text no longer than a settings line, and loading
// again must not keep the earlier texts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dovremik/job_state.h"
#include "dovremik/settings.h"
#include "frame/settings.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

// A directory of this run's own, removed when the fuzzer exits.  No chdir:
// libFuzzer reads its corpus by relative names as it goes.
const testsupport::TempDir& Dir() {
  static const testsupport::TempDir dir("fuzz-settings-file");
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetJobState();
  ExeIniPath = Dir().File("beside/dovremik.ini");  // never there
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pieces;
  for (size_t start = 0;;) {
    const size_t nul = input.find('\0', start);
    pieces.push_back(input.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
    if (nul == std::string::npos) break;
    start = nul + 1;
  }
  if (pieces.size() > 10) pieces.resize(10);
  if (!testsupport::WriteFile(Dir().File("dovremik.ini"), pieces[0])) std::abort();
  std::vector<std::string> args{"dovremik"};
  args.insert(args.end(), pieces.begin() + 1, pieces.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The program's own source, its file in the fuzzer's directory.
  const int result = LoadSettingsFrom(ProgramSettingsSource(Dir().File("dovremik.ini")), "01",
                                      static_cast<int>(argv.size() - 1), argv.data());
  if (result != 0 && result != 231 && result != 232 && result != 235) std::abort();
  for (const SettingEntry* row = Settings; row->name[0]; ++row) {
    if (!row->text) std::abort();
    if (row->set && row->type == 'C' && std::strlen(row->text) > static_cast<size_t>(kSettingLineLength))
      std::abort();
  }
  return 0;
}
