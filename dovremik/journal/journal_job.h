// Job 'a': the register's electronic journals.
#pragma once
#include <string>

// Mode '0' chooses the journal root (the table argument, else DOCPATH, else
// the documents folder's "Žurnály", else the program's directory) and
// downloads; other modes erase.
void RunJournalJob(const char* tableArgument);

// Downloads the journals into files below JournalDirectory, each verified
// by its CRC; with PRINT the register prints the result line.
bool JournalJob();
// Erases the register's journals (commands 0x23, then 0x21).
bool EraseJournals();

// Prints one line on the register: text centred in the fill character.
void PrintOnRegister(const char* text, char fill);

// The running check sum back to 0, as before any download.
void ResetJournalCrc();
