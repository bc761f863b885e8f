// Files of the journal job, below the journal root.  The operations go
// through a swappable layer so that tests can make any of them fail.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class JournalFileSystem {
 public:
  virtual ~JournalFileSystem() = default;
  // Creates or truncates: a handle >= 0, or -1.
  virtual int OpenForWriting(const std::string& path) = 0;
  // A handle >= 0, or -1; *size takes the file's size.
  virtual int OpenForReading(const std::string& path, long long* size) = 0;
  virtual bool Write(int handle, const void* bytes, size_t n) = 0;
  // Bytes read, 0 at the end, -1 on an error.
  virtual long Read(int handle, void* bytes, size_t n) = 0;
  virtual void Close(int handle) = 0;
  virtual bool Remove(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool SetReadOnly(const std::string& path, bool on) = 0;
  // The directory with every missing parent.
  virtual bool MakeDirectories(const std::string& path) = 0;
};

// The files of the running system.
JournalFileSystem& SystemJournalFiles();
// The layer in use; UseJournalFiles(nullptr) goes back to the system's.
JournalFileSystem& JournalFiles();
void UseJournalFiles(JournalFileSystem* files);

// The journal root of the running job.
extern std::string JournalDirectory;

// The root joined with a path that starts with '/'.
std::string JournalPath(const std::string& rel);

struct JournalFile {
  int handle = -1;
  long long size = 0;  // set when opened for reading
};

// All on paths relative to the root.
bool OpenJournalFile(JournalFile& file, const std::string& rel, bool forWriting);
bool WriteJournalFile(JournalFile& file, const void* bytes, size_t n);
// Writes in pieces of at most 512 bytes.
bool WriteJournalChunks(JournalFile& file, const void* bytes, size_t n);
// Bytes read; 0 or less stops a reader.
long ReadJournalFile(JournalFile& file, void* bytes, size_t n);
void CloseJournalFile(JournalFile& file);
bool DeleteJournalFile(const std::string& rel);
bool JournalFileExists(const std::string& rel);
bool SetJournalReadOnly(const std::string& rel, bool on);
bool ForceJournalDirectory(const std::string& rel);
