// Plain files and directories the user keeps (journal downloads): exact
// names, no case mapping.
#pragma once
#include <cstddef>
#include <string>

// Creates or truncates a file for writing: a handle >= 0, or -1.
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
