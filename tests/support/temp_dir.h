// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

class TempDir {
 public:
  // Named <prefix>-XXXXXX; a test cannot go on without it, so a failure to
  // make it ends the test program.
  explicit TempDir(std::string_view prefix = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Without a trailing slash.
  const std::string& Path() const { return path_; }
  // Path()/name.
  std::string File(std::string_view name) const;

  // Whole files inside it, by name; Write returns the file's path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // The file's bytes; empty when it does not exist.
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;

 private:
  std::string path_;
};

// Makes a directory the current one while it lives, then goes back.
class CurrentDir {
 public:
  explicit CurrentDir(const std::string& path);
  ~CurrentDir();
  CurrentDir(const CurrentDir&) = delete;
  CurrentDir& operator=(const CurrentDir&) = delete;

 private:
  std::string before_;
};

}  // namespace testsupport
