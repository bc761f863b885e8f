// Rewriting a file whole while other processes may rewrite it too.
#pragma once
#include <string>

namespace platform {

// Holds an exclusive lock on the file from the read to the replacement, so
// that writers in other processes take turns and none of them works on bytes
// that another one is replacing.  The new bytes go to a temporary file of
// this writer's own beside the file, renamed over it at the end.
class FileRewrite {
 public:
  // Opens the file for reading and writing and waits for its lock.
  explicit FileRewrite(const std::string& path);
  ~FileRewrite();
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;

  // False when the file cannot be opened for writing (missing, read-only).
  bool locked() const { return fd_ >= 0; }

  // The file's bytes; false when they cannot be read.
  bool Read(std::string& bytes) const;

  // Puts bytes in the file's place with the file's permission bits.  False
  // leaves the file as it was, and no temporary file behind.
  bool Replace(const std::string& bytes);

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace platform
