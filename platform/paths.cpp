/*
 * Finds and reads files on a case-sensitive file system. An open first tries the exact name, and
 * only an ENOENT failure falls back to a directory scan that matches the last path component
 * ignoring ASCII case. Handles are opened through OpenUserFile, and the reading helpers wrap read
 * and lseek with int counts.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/user_files.h"

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    // readlink adds no terminator and silently cuts a long target, so a result that fills the
    // whole buffer may be cut; the buffer then doubles (256, 512, ...) until the length is below
    // its size.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string FindFileAnyCase(const std::string& path) {
  if (path.empty()) return {};
  if (Exists(path)) return path;

  const size_t slash = path.rfind('/');
  // For "data/Report.TXT" the directory is "data/" (slash kept) and the name is "Report.TXT"; a
  // bare name is searched for in ".".
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return {};

  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return {};
  // Several spellings of one name: take the first in byte order, so that
  // the choice does not depend on the directory's order.
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(dir)) {
    if (SameIgnoringAsciiCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  if (matches.empty()) return {};
  std::sort(matches.begin(), matches.end());
  // A bare name comes back bare, without a "./" prefix.
  return (slash == std::string::npos ? std::string() : directory) + matches.front();
}

int OpenExactForReading(const std::string& path, long long* size) {
  const int fd = OpenUserFile(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // errno is saved across close, so the caller sees the fstat failure.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (size != nullptr) *size = st.st_size;
  return fd;
}

int OpenForReading(const std::string& path) {
  int fd = OpenExactForReading(path);
  if (fd >= 0 || errno != ENOENT) return fd;
  const std::string found = FindFileAnyCase(path);
  // A result equal to path means the exact name exists after all, so the first open's failure
  // stands with no second try.
  if (found.empty() || found == path) return -1;
  return OpenExactForReading(found);
}

int ReadBytes(int handle, void* buffer, int size) {
  if (size <= 0) return 0;
  for (;;) {
    const ssize_t n = ::read(handle, buffer, static_cast<size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    return static_cast<int>(n);
  }
}

void StepBack(int handle, int count) { ::lseek(handle, -static_cast<off_t>(count), SEEK_CUR); }

void CloseFile(int handle) {
  if (handle >= 0) ::close(handle);
}

bool NamesOpenFile(const std::string& path, int handle) {
  struct stat opened;
  struct stat named;
  if (handle < 0 || ::fstat(handle, &opened) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  // The same device and inode mean the same file, whichever name or link reached it.
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}
