// The program's own directory, and the directory part of paths.
#pragma once
#include <string>

// The directory of the program's executable file, ending in '/'.  "./" when
// the system does not tell where the program lies.
std::string GetExeDirectory();

// The directory part of a path, ending in '/' ("./" for a bare name).
std::string DirectoryOf(const std::string& path);
