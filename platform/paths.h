// The executable's path, case-tolerant file look-up, and reading files by handle.
#pragma once
#include <string>

// The running program's executable file (its full path), or "" if the
// system does not tell.
std::string ExecutablePath();

// The file `path` names: the exact name when it exists, else an entry of the
// same directory whose name differs only in ASCII letter case (files copied
// from Windows).  "" when neither exists.  Directories are never case-mapped.
std::string FindFileAnyCase(const std::string& path);

// Opens a regular file for reading by its exact name: a handle >= 0, or -1
// (errno EISDIR for a directory, which would read nothing, EINVAL for a
// FIFO or a device, whose open or reads could wait for good); *size takes
// its size when given.
int OpenExactForReading(const std::string& path, long long* size = nullptr);

// Opens a regular file for reading, by the exact name first, then by a name
// that differs only in case.  A handle >= 0, or -1 (also for a directory, a
// FIFO or a device).
int OpenForReading(const std::string& path);

// Reads up to size bytes; the count read, 0 at the end, -1 on an error.
int ReadBytes(int handle, void* buffer, int size);

// Moves the read position count bytes back.
void StepBack(int handle, int count);

void CloseFile(int handle);

// True when `path` names the file open as `handle`, under whatever name (a
// link, another path to it).  False when either cannot be looked at.
bool NamesOpenFile(const std::string& path, int handle);

// Closes the handle it holds when it goes.
class FileHandle {
 public:
  explicit FileHandle(int handle = -1) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ >= 0) CloseFile(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return handle_; }
  bool valid() const { return handle_ >= 0; }

 private:
  int handle_;
};
