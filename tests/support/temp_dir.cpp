/*
 * Makes and removes unique temporary directories, and gives file helpers relative to them.
 * CurrentDir switches the working directory and restores it on destruction.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "tests/support/files.h"

namespace testsupport {

namespace fs = std::filesystem;

TempDir::TempDir(std::string_view prefix) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  // /tmp is used when the system temp directory cannot be determined.
  if (ec) base = "/tmp";
  std::string pattern = (base / prefix).string() + "-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer ending in NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    std::perror(pattern.c_str());
    std::abort();
  }
  path_ = name.data();
}

// Errors are swallowed so that destruction never throws.
TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string path = File(name);
  WriteFile(path, bytes);
  return path;
}

std::string TempDir::Read(std::string_view name) const { return ReadFile(File(name)); }

bool TempDir::Exists(std::string_view name) const {
  std::error_code ignored;
  return fs::exists(File(name), ignored);
}

CurrentDir::CurrentDir(const std::string& path) {
  std::error_code ec;
  before_ = fs::current_path(ec).string();
  // When the change fails the directory stays as it was. The destructor then changes back to
  // before_, which does nothing in effect.
  fs::current_path(path, ec);
}

CurrentDir::~CurrentDir() {
  std::error_code ignored;
  fs::current_path(before_, ignored);
}

}  // namespace testsupport
