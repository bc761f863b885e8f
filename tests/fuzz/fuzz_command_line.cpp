// The command-line splitter on arbitrary text, and the rebuild of a process
// argument list (NUL-separated in the input) followed by the split.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> line(data, data + size);
  line.push_back('\0');
  char* args[kMaxCommandArgs + 1] = {};
  const int n = SplitCommandLine(line.data(), args, kMaxCommandArgs);
  if (n < 0 || n > kMaxCommandArgs) std::abort();
  for (int i = 0; i < n; ++i) {
    // Every piece lies inside the line and ends there.
    if (args[i] < line.data() || args[i] >= line.data() + line.size()) std::abort();
    if (std::strlen(args[i]) >= line.size()) std::abort();
  }

  std::vector<std::string> pieces(1, "prog");
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      pieces.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  pieces.push_back(current);
  std::vector<const char*> argv;
  for (const auto& p : pieces) argv.push_back(p.c_str());
  CommandArgs built = BuildCommandArgs("/opt/prog", static_cast<int>(argv.size()), argv.data());
  if (built.count() < 1 || built.count() > kMaxCommandArgs + 1) std::abort();
  if (built.argv()[built.count()] != nullptr) std::abort();
  return 0;
}
