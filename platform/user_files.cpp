/*
 * Opens and inspects files the user names, using POSIX calls. OpenUserFile opens nonblocking and
 * without a controlling terminal, then SettleUserFile keeps only regular files and turns blocking
 * back on. CreateForWriting goes through that same path. The other functions are thin wrappers
 * that report success as a bool. DocumentsFolder resolves the documents directory from HOME and
 * the XDG user-dirs file.
 */
#include "platform/user_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

bool SettleUserFile(int handle) {
  struct stat st;
  if (::fstat(handle, &st) != 0) return false;
  // Only regular files pass. errno is set here because fstat succeeded and left no error of its
  // own.
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  const int flags = ::fcntl(handle, F_GETFL);
  // Clearing O_NONBLOCK makes later reads and writes on the regular file wait as usual.
  return flags != -1 && ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

int OpenUserFile(const std::string& path, int flags, mode_t mode) {
  const int fd = ::open(path.c_str(), flags | kUserFileOpenFlags, mode);
  if (fd < 0 || SettleUserFile(fd)) return fd;
  // errno is saved because close may change it.
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

int CreateForWriting(const std::string& path) {
  return OpenUserFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

bool WriteAll(int handle, const void* bytes, size_t n) {
  const auto* at = static_cast<const char*>(bytes);
  while (n > 0) {
    const ssize_t done = ::write(handle, at, n);
    // A write interrupted by a signal is retried. A write of zero bytes counts as a failure, so
    // the loop cannot spin on it.
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    // Partial writes advance the pointer: for 10 bytes with 4 written, the next write sends the
    // remaining 6 from offset 4.
    at += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool SetFileWritable(const std::string& path, bool writable) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  // Only the permission, setuid, setgid and sticky bits are kept for chmod.
  mode_t mode = st.st_mode & 07777;
  mode = writable ? (mode | S_IWUSR) : (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
  return ::chmod(path.c_str(), mode) == 0;
}

bool MakeDirectories(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // create_directories reports false for a directory that already exists, so success is judged by
  // is_directory afterwards.
  return std::filesystem::is_directory(path, ec);
}

namespace {

// XDG_DOCUMENTS_DIR="$HOME/..." or an absolute path; "" when the file does
// not name the folder.
std::string ConfiguredDocuments(const std::string& home) {
  const char* configHome = ::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is absolute; otherwise the file is looked for under
  // HOME/.config.
  std::string config = configHome != nullptr && configHome[0] == '/' ? configHome : home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    // A line must start exactly with the key, so indented or commented lines are skipped.
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // For example, $HOME/Docs becomes the home path followed by /Docs. A value that is still not
    // absolute is skipped and the search goes on.
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}

}  // namespace

std::string DocumentsFolder() {
  const char* homeVar = ::getenv("HOME");
  // A missing or relative HOME yields no folder at all.
  if (homeVar == nullptr || homeVar[0] != '/') return {};
  const std::string home = homeVar;
  std::string folder = ConfiguredDocuments(home);
  if (folder.empty()) folder = home + "/Documents";
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) ? folder : std::string();
}
