// Plain files and directories the user keeps (journal downloads, text
// files, the error file): exact names, no case mapping.
#pragma once
#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

// Added to the flags of every open of a file the user names: a FIFO without
// its other end, or a device, must not hold the open up, nor may a terminal
// become the program's own.
inline constexpr int kUserFileOpenFlags = O_NONBLOCK | O_NOCTTY;

// For a handle opened with kUserFileOpenFlags: true when it is a regular
// file, whose calls then wait as usual again; false otherwise, with errno
// EISDIR for a directory and EINVAL for any other kind.  The handle stays
// open either way.
bool SettleUserFile(int handle);

// open(2) of a file the user names, with kUserFileOpenFlags added: a handle
// >= 0 of a regular file, or -1 with errno set (anything else is closed
// again, errno as SettleUserFile gives it).
int OpenUserFile(const std::string& path, int flags, mode_t mode = 0);

// Creates or truncates a file for writing: a handle >= 0, or -1 (also for
// anything but a regular file).
int CreateForWriting(const std::string& path);

// Writes all n bytes; false when any could not be written.
bool WriteAll(int handle, const void* bytes, size_t n);

// True when something of that name exists (a dangling link counts).
bool PathExists(const std::string& path);

bool RemoveFile(const std::string& path);

// Read-only clears every write bit of the file's mode; writable sets the
// owner's write bit again.
bool SetFileWritable(const std::string& path, bool writable);

// Creates the directory with every missing parent; true when it is a
// directory afterwards.
bool MakeDirectories(const std::string& path);

// The user's documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, else
// $HOME/Documents) when it exists; "" otherwise.
std::string DocumentsFolder();
