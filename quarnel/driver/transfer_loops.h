// The record loops of the second program's jobs: reading, writing and item uploads.
#pragma once
#include <cstdint>
#include <string>

struct db4table;

// The record loops of a job, run after the job's request was answered with
// ACK.  Each returns the last answer of the link; `result` becomes 255 when
// a record could not be built or takes RescaleQuantities' result.  A library
// error ends the job at once by the silent abort, after its report.

// Job 'D' first sends its items without an EAN code as 'U' records, over
// the whole table.  True when every record was sent and the transfer ended;
// false when the job ends here (`last` tells why).
bool UploadItemsWithoutEan(db4table* table, uint8_t& last);

// Mode '0': stores every received record until the register's EOT, then
// rescales quantities where the job needs it and writes the text file when
// TEXTFILE is set.  A frame without payload stores nothing.  A list that
// ends otherwise (a link failure, a broken record, an EOT inside a record,
// an abort) goes to the report without either.
uint8_t ReadRecords(db4table* table, char letter, int& result);

// Mode '1': sends the table's records from record `from` (0: the first) up
// to record `to` (0: the last).  `last` is the request's answer.  A start
// record that the table does not hold sends nothing and ends the job with
// the library's report (-70).
uint8_t WriteRecords(db4table* table, char letter, int from, int to, uint8_t last, int& result);

// The data frames of one record (RecordFrames) one after the other while
// the register answers ACK; the answer of the last frame sent.
uint8_t SendRecordFrames(const std::string& header, const std::string& record, char letter);
