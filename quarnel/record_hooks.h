#pragma once
#include <string>

struct db4table;

// The two record steps that tests replace to watch the loops: building a
// record's register text and rescaling quantities after a read.
struct RecordMapping {
  // The register text of the table's current record into `record`; 1 when
  // built, else a library code or -1 with a bit set in LinkState.Errors.
  int (*buildRecord)(db4table* table, std::string& record, char letter, int priceDecimals,
                     int departmentFlagsAnd);
  // After a read of 'X', 'c' or 'd' from a register of version 20 or later:
  // 0, or 255 when the register's answers did not match the table.  `text`
  // receives the replies.
  int (*rescaleQuantities)(db4table* table, char* text, char letter, int departmentFlagsAnd);
};

// The program's mapping; tests put their own steps in.
extern RecordMapping JobRecords;
