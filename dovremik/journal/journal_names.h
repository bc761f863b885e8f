// Names of the journal download's folders and files, and free variants of taken names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Every name of the journal job's files and folders below the journal root:
// <register>/YYYY-MM/DD-NNNNN.txt (.dat for the data journal), and the
// variants of a name that is taken.

// The register's folder from the information reply `info` (its digits at
// 7..22): "YYYYMMDD.NN/PNNN".
void NameRegisterDirectory(char* target, size_t size, const uint8_t* info);

// The register's folder name holds register bytes: anything but digits,
// letters, '-', '.' and '_' becomes '_', and "", "." and ".." become "_".
void MakeDirNameSafe(char* name);

// "/<register>/YYYY-MM" for a journal identity YYYYMMDDNNNNN.
std::string JournalMonthDirectory(const char* registerDirectory, const char* identity);
// "/DD-NNNNN.txt", or ".dat" for the data journal.
std::string JournalFileName(const char* identity, bool dataJournal);

// A name no file holds yet: the name as given, else variants 1..98 in its
// last two characters (newer registers: "txt" becomes "t01") or in the two
// characters before ".txt" (older registers: "-00001.txt" becomes
// "-00002.txt", its variant 1 being the name itself).  False when all are
// taken.
bool MakeUniqueName(std::string& rel, bool newerGeneration);

// The documents folder followed by "Žurnály" (UTF-8); "" when the user has
// no documents folder.
std::string GetJournalDirectory();
