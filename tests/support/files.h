// Whole files in and out, for tests that check bytes on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

// Replaces the file with these bytes; false when not all were written.
bool WriteFile(const std::filesystem::path& path, std::string_view bytes);
bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Makes a FIFO (a named pipe) of that name; false when it cannot.
bool MakeFifo(const std::filesystem::path& path);

// Regular files below a directory, as paths relative to it (each starting
// with '/'), sorted.
std::vector<std::string> FilesBelow(const std::string& top);

// Makes directories nested below `top` until the deepest one's path is
// exactly `length` characters long, and gives that path.  Each level is
// one letter repeated, at most 200 of them.
std::string MakeDeepDirectory(const std::string& top, size_t length);

}  // namespace testsupport
