#include "platform/file_rewrite.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/paths.h"
#include "platform/user_files.h"

namespace platform {

namespace {

// A new file of a unique name beside another one; removed unless kept.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& beside) {
    std::vector<char> name(beside.begin(), beside.end());
    const std::string suffix = ".new-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ >= 0) name_ = name.data();
  }
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!name_.empty()) unlink(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  // Closes the file; false when its bytes may not all have reached it.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }
  void Keep() { name_.clear(); }

 private:
  int fd_ = -1;
  std::string name_;
};

}  // namespace

FileRewrite::FileRewrite(const std::string& path) : path_(path) {
  // A writer that held the lock before may have renamed a new file over the
  // one this lock was granted on: then the new one is locked in turn.
  for (;;) {
    const int fd = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    int locked;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      close(fd);
      return;
    }
    if (NamesOpenFile(path_, fd)) {
      fd_ = fd;
      return;
    }
    close(fd);
  }
}

FileRewrite::~FileRewrite() {
  if (fd_ >= 0) close(fd_);
}

bool FileRewrite::Read(std::string& bytes) const {
  bytes.clear();
  if (fd_ < 0 || lseek(fd_, 0, SEEK_SET) != 0) return false;
  char block[4096];
  for (;;) {
    const int n = ReadBytes(fd_, block, sizeof block);
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(block, static_cast<size_t>(n));
  }
}

bool FileRewrite::Replace(const std::string& bytes) {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
  TemporaryFile temporary(path_);
  if (temporary.fd() < 0) return false;
  if (!WriteAll(temporary.fd(), bytes.data(), bytes.size())) return false;
  if (fchmod(temporary.fd(), st.st_mode & 07777) != 0) return false;
  if (!temporary.Close()) return false;
  if (rename(temporary.name().c_str(), path_.c_str()) != 0) return false;
  temporary.Keep();
  return true;
}

}  // namespace platform
