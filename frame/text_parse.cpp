/*
 * In-place helpers for NUL-ended text: trimming control characters, splitting a line into trimmed
 * and unquoted fields, reading one non-empty line byte by byte from a handle, skipping blanks and
 * upper-casing. SplitFields trims each part through TrimText, and ReadTextLine reads through
 * ReadBytes and StepBack.
 */
#include "frame/text_parse.h"

#include <cctype>
#include <cstring>

#include "platform/paths.h"

namespace {

// Code 0 is excluded, so the trimming loops stop at the terminating NUL.
bool IsTrimmed(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

}  // namespace

int TrimText(char* text, int mode) {
  if (!text) return 0;
  if (mode <= 0) {
    size_t skip = 0;
    while (IsTrimmed(text[skip])) ++skip;
    if (skip > 0) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
  }
  size_t length = std::strlen(text);
  if (mode >= 0) {
    while (length > 0 && IsTrimmed(text[length - 1])) --length;
    text[length] = '\0';
  }
  return static_cast<int>(length);
}

int SplitFields(char* text, char separator, char** parts, int maxParts) {
  for (int i = 0; i < maxParts; ++i) parts[i] = nullptr;
  const unsigned char sep = static_cast<unsigned char>(separator);
  // With a tab or line feed as separator, quotes never protect, but doubled quotes still collapse
  // to one.
  const bool quotesProtect = sep >= 32 && sep <= 127;
  int count = 0;

  while (text && *text && maxParts > 0) {
    char* next = nullptr;
    bool protect = false;
    for (char* p = text; *p; ++p) {
      if (*p == '"') {
        if (p[1] == '"') {
          // For example, x"",y split at ',' gives the first part x" because the second quote is
          // shifted onto p and then passed over.
          std::memmove(p + 1, p + 2, std::strlen(p + 2) + 1);
          continue;  // the loop steps over the remaining quote
        }
        if (quotesProtect) protect = !protect;
      } else if (*p == separator && !protect && maxParts > 1) {
        *p = '\0';
        next = p + 1;
        break;
      }
    }

    const int length = TrimText(text, 0);
    if (!(separator == '\n' && length == 0)) {
      char* part = text;
      // A part "ab" (length 4) becomes ab; a lone quote (length 1) stays as it is.
      if (length > 1 && part[0] == '"' && part[length - 1] == '"') {
        part[length - 1] = '\0';
        ++part;
      }
      parts[count++] = part;
      --maxParts;
    }
    text = next;
  }
  return count;
}

int ReadTextLine(int handle, char* buffer, int size, bool endAtCtrlZ) {
  if (!buffer || size <= 0) return 0;
  int stored = 0;
  char c;
  while (ReadBytes(handle, &c, 1) == 1) {
    if (endAtCtrlZ && c == '\x1A') {
      // Stay on the mark so that every later call ends here as well.
      StepBack(handle, 1);
      break;
    }
    if (c == '\r') continue;
    if (c == '\n') {
      // A line feed ends the line only after something was stored, so blank lines are skipped.
      if (stored > 0) break;
      continue;
    }
    // The excess of a long line is still read, so the next call starts on the following line.
    if (stored < size - 1) buffer[stored++] = c;
  }
  buffer[stored] = '\0';
  return stored;
}

char* SkipBlanks(char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

const char* SkipBlanks(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  return text;
}

void UpperCaseText(char* text) {
  // The global locale stays "C": letters outside ASCII keep their case.
  for (char* p = text; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}
