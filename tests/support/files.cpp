/*
 * Reads and writes whole files as bytes, makes FIFOs, lists the regular files under a directory
 * and builds a chain of directories whose path has a given length. The byte-vector forms call the
 * string forms, so they fail the same way: a file that cannot be read comes back empty, and a
 * write gives false when the stream failed.
 */
#include "tests/support/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace testsupport {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The unformatted iterators copy every byte as it is; when the open failed the stream is already
  // failed and the range is empty.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::string bytes = ReadFile(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first makes a failed flush show in fail() as well.
  out.close();
  return !out.fail();
}

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  return WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

std::vector<std::string> FilesBelow(const std::string& top) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::error_code ec;
  // The error_code overloads end the walk on the first error instead of throwing, and what was
  // found by then is still returned. The top prefix is cut from each path: top "/tmp/x" and file
  // "/tmp/x/a/b" give "/a/b".
  for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) found.push_back(it->path().string().substr(top.size()));
  std::sort(found.begin(), found.end());
  return found;
}

std::string MakeDeepDirectory(const std::string& top, size_t length) {
  std::string path = top;
  for (int level = 0; path.size() + 1 < length; ++level) {
    // With top "/t" and length 204 the first piece would be 200 and leave one character, so it
    // becomes 199 (path 202 long); the next level adds "/b" to reach 204.
    size_t piece = std::min<size_t>(length - path.size() - 1, 200);
    // A remainder of one character would leave room for the slash alone.
    if (length - path.size() - 1 - piece == 1) --piece;
    path += '/' + std::string(piece, static_cast<char>('a' + level % 26));
  }
  std::error_code ignored;
  // Errors are ignored, and the path is returned whether or not it was made.
  std::filesystem::create_directories(path, ignored);
  return path;
}

}  // namespace testsupport
