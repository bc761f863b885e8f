#pragma once
#include <cstdint>
#include <string>

struct db4context;
struct db4field;
struct db4table;

// What the transfer loops need of the job's records: the table with the job
// letter's layout and the mapping between table records and the register's
// record texts.  A null entry means the program has none yet: such a job
// ends with the general error.
struct RecordMapping {
  // The job's table, created for a read (mode '0'), opened otherwise; null
  // when the letter has no layout or the table library refused.
  db4table* (*openTable)(db4context* context, char letter, char mode, int priceDecimals,
                         int departmentFlagsAnd);
  // Stores a received record text (NUL-ended; a record may span frames).
  // 0 or a negative library code; a positive value stops the read, its
  // reason set in LinkState.Errors.
  int (*storeRecord)(db4table* table, const char* text, char letter, int priceDecimals,
                     int departmentFlagsAnd);
  // The register text of the table's current record into `record`; 1 when
  // built, else a library code or -1 with a bit set in LinkState.Errors.
  int (*buildRecord)(db4table* table, std::string& record, char letter, int priceDecimals,
                     int departmentFlagsAnd);
  // 1 when the field is missing or holds 0 (an item without an EAN code).
  int (*isZeroField)(db4field* field);
  // After a read of 'X', 'c' or 'd' from a register of version 20 or later:
  // 0, or 255 when the register's answers did not match the table.  `text`
  // receives the replies.
  int (*rescaleQuantities)(db4table* table, char* text, char letter, int departmentFlagsAnd);
};

// Sales entered by emulating the register's keyboard (job 'D', mode '1').
struct KeySale {
  // Enters one record: `frame` is the data frame header ('D', the slave
  // number, 'D') followed by the record text.  Sends the request for 'D'
  // before its first key frame.  The last answer.
  uint8_t (*sendSaleKeys)(db4table* table, const char* frame, int priceDecimals,
                          int departmentFlagsAnd);
  // The closing keys after the last record; the last answer.
  uint8_t (*finishKeySale)();
};

// The program's mappings; tests put their own in.
extern RecordMapping JobRecords;
extern KeySale JobKeySale;
