/*
 * Carries out the journal job's file operations on paths below JournalDirectory, routing every
 * call through JournalFiles(). That returns the layer installed by UseJournalFiles, or a static
 * SystemFiles that forwards to the platform calls when none is installed. A JournalFile holds
 * handle -1 while closed. The write and read helpers refuse a negative handle, and closing sets
 * the handle back to -1, so a second close does nothing.
 */
#include "dovremik/journal/journal_files.h"

#include <algorithm>
#include <cstdio>

#include "platform/paths.h"
#include "platform/user_files.h"

std::string JournalDirectory;

namespace {

class SystemFiles : public JournalFileSystem {
 public:
  int OpenForWriting(const std::string& path) override { return CreateForWriting(path); }
  int OpenForReading(const std::string& path, long long* size) override {
    return OpenExactForReading(path, size);
  }
  bool Write(int handle, const void* bytes, size_t n) override { return WriteAll(handle, bytes, n); }
  long Read(int handle, void* bytes, size_t n) override {
    // Each request is capped at 1 << 20 bytes so the count fits the int that ReadBytes takes; a
    // caller asking for more gets a short read and must loop.
    return ReadBytes(handle, bytes, static_cast<int>(std::min<size_t>(n, 1 << 20)));
  }
  void Close(int handle) override { CloseFile(handle); }
  bool Remove(const std::string& path) override { return RemoveFile(path); }
  bool Exists(const std::string& path) override { return PathExists(path); }
  // The layer speaks of read-only, the platform call of writable, hence the inversion.
  bool SetReadOnly(const std::string& path, bool on) override { return SetFileWritable(path, !on); }
  bool MakeDirectories(const std::string& path) override { return ::MakeDirectories(path); }
};

JournalFileSystem* CurrentFiles = nullptr;

constexpr size_t WriteChunk = 512;

}  // namespace

JournalFileSystem& SystemJournalFiles() {
  static SystemFiles files;
  return files;
}

// A null CurrentFiles, the state before any UseJournalFiles call or after
// UseJournalFiles(nullptr), falls back to the system layer.
JournalFileSystem& JournalFiles() { return CurrentFiles ? *CurrentFiles : SystemJournalFiles(); }

void UseJournalFiles(JournalFileSystem* files) { CurrentFiles = files; }

std::string JournalPath(const std::string& rel) {
  std::string path = JournalDirectory;
  // Rel paths begin with '/', so one trailing slash of the root is dropped: root "/r/" and rel
  // "/k/x" give "/r/k/x". An empty root leaves rel itself.
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path + rel;
}

bool OpenJournalFile(JournalFile& file, const std::string& rel, bool forWriting) {
  // Size is cleared first, so a failed open or an open for writing leaves 0 rather than a stale
  // value.
  file.size = 0;
  const std::string path = JournalPath(rel);
  file.handle = forWriting ? JournalFiles().OpenForWriting(path)
                           : JournalFiles().OpenForReading(path, &file.size);
  return file.handle >= 0;
}

bool WriteJournalFile(JournalFile& file, const void* bytes, size_t n) {
  return file.handle >= 0 && JournalFiles().Write(file.handle, bytes, n);
}

bool WriteJournalChunks(JournalFile& file, const void* bytes, size_t n) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (n > 0) {
    // Example: 1300 bytes go as 512, 512 and 276. The first failed piece stops the loop and
    // returns false, with the earlier pieces already written. n == 0 writes nothing and returns
    // true.
    const size_t piece = std::min(n, WriteChunk);
    if (!WriteJournalFile(file, at, piece)) return false;
    at += piece;
    n -= piece;
  }
  return true;
}

long ReadJournalFile(JournalFile& file, void* bytes, size_t n) {
  if (file.handle < 0) return -1;
  return JournalFiles().Read(file.handle, bytes, n);
}

void CloseJournalFile(JournalFile& file) {
  // The layer's Close is called only for an open handle, and the handle ends at -1 in every case.
  if (file.handle >= 0) JournalFiles().Close(file.handle);
  file.handle = -1;
}

bool DeleteJournalFile(const std::string& rel) { return JournalFiles().Remove(JournalPath(rel)); }

bool JournalFileExists(const std::string& rel) { return JournalFiles().Exists(JournalPath(rel)); }

bool SetJournalReadOnly(const std::string& rel, bool on) {
  return JournalFiles().SetReadOnly(JournalPath(rel), on);
}

bool ForceJournalDirectory(const std::string& rel) {
  return JournalFiles().MakeDirectories(JournalPath(rel));
}
