/*
 * Builds the relative names of the journal files: a register folder, a year-month folder and a
 * day-number file. Taken names are replaced with numbered variants by probing JournalFileExists,
 * and the default journal root is built from the user's documents folder.
 */
#include "dovremik/journal/journal_names.h"

#include <cstdio>
#include <cstring>

#include "dovremik/journal/journal_files.h"
#include "platform/codepage.h"
#include "platform/user_files.h"

namespace {

constexpr const char* JournalFolder = "Žurnály";
constexpr int NameVariants = 99;

bool IsNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

void NameRegisterDirectory(char* target, size_t size, const uint8_t* info) {
  // The digits taken are bytes 7..14, 15..16 and 17..19, so the name holds one '/' and yields a
  // nested folder.
  std::snprintf(target, size, "%.8s.%.2s/P%.3s", reinterpret_cast<const char*>(info + 7),
                reinterpret_cast<const char*>(info + 15), reinterpret_cast<const char*>(info + 17));
}

void MakeDirNameSafe(char* name) {
  for (char* c = name; *c != 0; ++c)
    if (!IsNameChar(*c)) *c = '_';
  // Tested after the replacement, so a name made only of characters that all became '_' is kept.
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || name[0] == 0) std::strcpy(name, "_");
}

std::string JournalMonthDirectory(const char* registerDirectory, const char* identity) {
  char part[16];
  // Identity "YYYYMMDDNNNNN" with register folder "k" gives "/k/YYYY-MM".
  std::snprintf(part, sizeof part, "/%.4s-%.2s", identity, identity + 4);
  return "/" + std::string(registerDirectory) + part;
}

std::string JournalFileName(const char* identity, bool dataJournal) {
  char part[24];
  // Uses the identity's day and its 5-digit number.
  std::snprintf(part, sizeof part, "/%.2s-%.5s.%s", identity + 6, identity + 8, dataJournal ? "dat" : "txt");
  return part;
}

bool MakeUniqueName(std::string& rel, bool newerGeneration) {
  if (!JournalFileExists(rel)) return true;
  // Where the two digits of a variant go.
  const size_t cut = newerGeneration ? 2 : 6;
  if (rel.size() < cut) return false;
  const size_t at = rel.size() - cut;
  // Tries 01..98 in order and keeps the first free one; when none is free, rel ends holding
  // variant 98.
  for (int i = 1; i < NameVariants; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", i);
    rel.replace(at, 2, digits);
    if (!JournalFileExists(rel)) return true;
  }
  return false;
}

std::string GetJournalDirectory() {
  const std::string documents = DocumentsFolder();
  if (documents.empty()) return {};
  return documents + "/" + Cp1250ToUtf8(JournalFolder);
}
