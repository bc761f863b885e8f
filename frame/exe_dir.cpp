/*
 * Derives the executable's directory by cutting its path after the last slash.
 */
#include "frame/exe_dir.h"

#include "platform/paths.h"

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "./";
  return path.substr(0, slash + 1);
}

std::string GetExeDirectory() { return DirectoryOf(ExecutablePath()); }
