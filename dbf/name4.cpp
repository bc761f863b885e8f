/*
 * Works on byte-string file names whose path parts are split by '/', '\' or ':'. It finds the last
 * part and its extension dot by scanning back from the end, then copies or rewrites pieces into
 * caller buffers with size checks that end in a severe -950 report. Alongside are small helpers
 * for bounded copies, growing heap4alloc buffers, the header date, removing and renaming files
 * through a db4io table, and text comparison.
 */
#include "dbf/name4.h"
#include "dbf/context4.h"
#include "dbf/error4.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

bool is_separator(char c) { return c == '/' || c == '\\' || c == ':'; }

// Start of the last path part.
size_t file_part(const char* name, size_t length) {
  size_t start = length;
  while (start > 0 && !is_separator(name[start - 1])) --start;
  return start;
}

// Position of the extension's dot within the last path part, or npos.
size_t extension_dot(const char* name, size_t length) {
  // The scan stops at a separator, so a dot in a directory name, as in "dir.x/file", is not taken
  // as an extension.
  for (size_t i = length; i > 0; --i) {
    if (name[i - 1] == '.') return i - 1;
    if (is_separator(name[i - 1])) break;
  }
  return static_cast<size_t>(-1);
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace

void u4upper_file_part(char* name) {
  const size_t length = std::strlen(name);
  for (size_t i = file_part(name, length); i < length; ++i) name[i] = ascii_upper(name[i]);
}

int u4name_ext(char* buffer, int size, const char* extension, int replace) {
  const size_t length = std::strlen(buffer);
  const size_t dot = extension_dot(buffer, length);
  const bool has_extension = dot != static_cast<size_t>(-1);
  if (has_extension && !replace) {
    u4upper_file_part(buffer);
    return 0;
  }
  const size_t position = has_extension ? dot : length;
  // At most three characters of the extension are used, after any leading dot.
  if (*extension == '.') ++extension;
  const size_t n = strnlen(extension, 3);
  // Room is needed for the dot, the extension and the NUL, and the test asks for one byte more:
  // "data" with "dbf" gives 4 + 3 + 2 = 9, so size must be at least 10 to produce "DATA.DBF".
  if (static_cast<long long>(position + n + 2) >= size) {
    db4fatal(e4result, "u4name_ext()", nullptr);
    return e4result;
  }
  buffer[position] = '.';
  std::memcpy(buffer + position + 1, extension, n);
  buffer[position + 1 + n] = '\0';
  u4upper_file_part(buffer);
  return 0;
}

int u4name_piece(char* out, int size, const char* name, int with_path, int with_extension) {
  const size_t length = std::strlen(name);
  if (length == 0) {
    if (size < 1) {
      db4fatal(e4result, "u4name_piece()", nullptr);
      return e4result;
    }
    *out = '\0';
    return 0;
  }
  // Example: "dir/file.dbf" with neither path nor extension gives begin 4 and end 8, so "file" is
  // copied and upper-cased to "FILE"; size must be at least 5.
  const size_t base = file_part(name, length);
  const size_t dot = extension_dot(name, length);
  const size_t extension = dot == static_cast<size_t>(-1) ? length : dot;
  const size_t begin = with_path ? 0 : base;
  const size_t end = with_extension ? length : extension;
  if (static_cast<long long>(end - begin) >= size) {
    db4fatal(e4result, "u4name_piece()", nullptr);
    return e4result;
  }
  std::memcpy(out, name + begin, end - begin);
  out[end - begin] = '\0';
  u4upper_file_part(out);
  return 0;
}

int u4copy_bounded(char* destination, const char* source, int size) {
  int i = 0;
  // With size 4 and "hello", three characters are copied and 3 is returned; a shorter source stops
  // at its NUL and returns its length.
  for (; i < size - 1; ++i) {
    destination[i] = source[i];
    if (source[i] == '\0') return i;
  }
  destination[i] = '\0';
  return i;
}

int u4grow_buffer(db4context* context, char** buffer, int* size, int new_size) {
  auto* grown = static_cast<char*>(heap4alloc(new_size));
  if (grown == nullptr) {
    if (context != nullptr) db4error(context, e4memory, nullptr);
    return e4memory;
  }
  if (*buffer != nullptr) {
    // Only the smaller of the two sizes is copied, so shrinking keeps a prefix and growing leaves
    // heap4alloc's zeros after the old bytes.
    std::memcpy(grown, *buffer, static_cast<size_t>(*size < new_size ? *size : new_size));
    heap4free(*buffer);
  }
  *buffer = grown;
  *size = new_size;
  return 0;
}

void u4today_bytes(unsigned char* out) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  out[0] = static_cast<unsigned char>(local.tm_year % 100);
  out[1] = static_cast<unsigned char>(local.tm_mon + 1);
  out[2] = static_cast<unsigned char>(local.tm_mday);
}

int u4delete_file(const char* name, const db4io& io) { return io.remove(name) == 0 ? 0 : -1; }

int u4rename_file(const char* old_name, const char* new_name, const db4io& io) {
  return io.rename(old_name, new_name) == 0 ? 0 : -1;
}

int u4is_name_char(int ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) return 1;
  return ch == '.' || ch == ':' || ch == '\\' || ch == '/' || ch == '_';
}

int u4same(int a, int b) { return a == b; }

int u4compare_text(const char* a, const char* b, int n) {
  const int result = n < 0 ? std::strcmp(a, b) : std::strncmp(a, b, static_cast<size_t>(n));
  // Maps the sign of the comparison to 1, 2 or 3; a negative n compares the whole strings.
  return result < 0 ? 1 : result == 0 ? 2 : 3;
}
