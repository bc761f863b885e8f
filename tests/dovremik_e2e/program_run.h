#pragma once
// Runs the dovremik executable headless in a directory of its own, as a
// user would from a terminal without a display.

#include <map>
#include <string>
#include <vector>

namespace e2e {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  // The file's bytes; empty when it does not exist.
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

struct RunOptions {
  std::vector<std::string> args;                // after the program's name
  std::string directory;                        // working directory
  std::map<std::string, std::string> env;       // added to the environment (COM1=...)
  int pressAfterMs = -1;                        // Enter on standard input after this time
  int limitMs = 60000;                          // killed after this time
};

struct RunResult {
  std::string out;  // standard output (UTF-8)
  std::string err;
  bool killed = false;
  double cpuSeconds = 0;  // the program's own user and system time
  double wallSeconds = 0;
};

RunResult RunDovremik(const RunOptions& options);

// A UTF-8 text written as a u8 literal (test sources compile narrow
// literals to code page 1250).
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

}  // namespace e2e
