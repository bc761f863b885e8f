// Table records to and from the register's fixed-width record texts; quantity rescaling.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dbf/table4.h"

// The register exchanges each record as one line of fixed-width text: the
// fields of CurrentLayout in order, no separators.  Numbers are digits,
// '0'-filled, 'F' first for a negative value, the decimal point left out;
// texts are two hex digits per character in the register's character set.
// PER_DPH travels (but in job 'K') as the VAT level in the first two
// characters of STATUS.

// Fields of the record being assembled by StoreDeviceRecord that are filled
// already; 0 when no record is pending.  OpenJobTable resets it.
extern int PendingFieldCount;

// StoreDeviceRecord's answer for a text that ends inside a field, or a
// number field holding a character other than a digit or its leading 'F'
// sign: the record is dropped and LinkNoStx is set, so the job ends with
// 131.  The read loop stops on it.
constexpr int RecordTextCut = 131;

// The register's list has ended: a record still pending is cut, dropped as
// a text that ends inside a field is.  True when there was one.
bool DropPendingRecord();

// Stores a received record text (NUL-ended payload) into a new record of
// the table; a record may span frames, each carrying whole fields.  0 while
// the record is incomplete, else the append's result (0, or a negative
// library code); RecordTextCut as above.  Text after the record's last
// field is ignored.  The price decimals are not used.
int StoreDeviceRecord(db4table* table, const char* text, char letter, int priceDecimals,
                      int departmentFlagsAnd);

// The record text of the table's current record, by CurrentLayout, into
// output (replaced).  1 when built; -220 (reported) when a table column's
// type differs from the layout's; -1 with LinkNoVatLevel (a rate matches no
// VAT level), LinkOverflow (a value too large for its register field) or
// LinkNoStx (a number field whose text is not a number as a whole, has
// decimals other than zeros beyond its register field's, or an EAN_KOD
// below zero) set in LinkState.Errors.  The price decimals are not used.
int BuildDeviceRecord(db4table* table, std::string& output, char letter, int priceDecimals,
                      int departmentFlagsAnd);

// A table's number field that is not a number as a whole, or one the
// register would take as another value: nothing of its record may go to
// the register.  Sets LinkNoStx, so the job ends with 131
// (the data-format error); returns -1.
int RefuseNumberText();

// One data frame of a record: its text (header and record characters) and
// its end byte.
struct RecordFrame {
  std::string text;
  uint8_t end;
};

// The frames that carry a built record: the header ('D', the slave number,
// the job letter) and the record text in one frame ended by ETX; job 'G'
// sends its first 145 record characters in a frame ended by ETB and the
// rest, behind the header again, ended by ETX.
std::vector<RecordFrame> RecordFrames(const std::string& header, const std::string& record,
                                      char letter);

// 1 when the field is missing or its value is 0.
int IsZeroField(db4field* field);

// The text's terminating NUL.
const char* EndOfText(const char* text);

// What RescaleQuantities needs of the link.
struct RescaleLink {
  std::string request;  // the job's 40-character request record
  std::function<uint8_t(const char* request)> sendCommand;
  std::function<uint8_t(char* buffer)> receiveDataFrame;
  std::function<bool()> stepSpinner;
};

// After a read of 'X', 'c' or 'd' from a register of version 20 or later:
// asks the register (job 'U') for the departments of the items in runs of
// near codes and divides the quantities of items whose department counts
// three decimals by 10.  0, or 255 when the answers did not match the table.
// The text buffer receives the replies (FrameBuffer).
int RescaleQuantities(db4table* table, char* text, char letter, int departmentFlagsAnd,
                      const RescaleLink& link);

// The job's link: JobRequest, SendCommand, ReceiveDataFrame and StepSpinner.
RescaleLink JobRescaleLink();

// What the record loops use and tests replace to watch them: building a
// record's register text, and the link the rescaling after a read asks the
// register on.
struct RecordMapping {
  // The register text of the table's current record into `record`; 1 when
  // built, else a library code or -1 with a bit set in LinkState.Errors.
  int (*buildRecord)(db4table* table, std::string& record, char letter, int priceDecimals,
                     int departmentFlagsAnd);
  RescaleLink (*rescaleLink)();
};

// The program's mapping; tests put their own steps in.
extern RecordMapping JobRecords;

// JobRecords back to the program's own steps.
void ResetRecordMapping();
