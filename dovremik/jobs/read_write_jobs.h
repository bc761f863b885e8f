// The read, write and zero jobs, and the record transfers and commands they share.
#pragma once
#include <cstdint>

#include "dbf/table4.h"
#include "dovremik/codec/record_codec.h"
#include "dovremik/link/packet.h"

// The running job's table, shown in failure reports through the record and
// item numbers; null when none is open.
extern db4table* CurrentTable;

// Fills JobCommandPacket for the job (its zero command in mode '2', with the
// read flag 0x80 or 0) and opens the command; the register's 'B' becomes
// 205.  True when accepted.
bool StartJobCommand(char letter, uint8_t readFlag, uint16_t p1, uint16_t p2);
// Closes the job's command, with the '+' mark when asked; true when
// JobStatus is 0 afterwards.
bool EndJobCommand(bool showMark);

// One read command for `count` records from `first`: appends the received
// records (ReceiveSize bytes each) to the list.  Three rounds of bad sums in
// a row end it with 203; a block that is not a whole number of records with
// 213.
bool ReceiveRecords(RecordList& list, char letter, int first, int count);

// The records of size bytes in a received data packet (after skip bytes of
// its own) appended to list; 213 when the packet is not whole records.
bool SplitRecords(const Packet& packet, int size, int skip, RecordList& list);
// One write command sending the list's entries (SendSize bytes each) from
// record p1 + 1.
bool SendRecords(const RecordList& list, char letter, int p1, int count);

// Indexes 1..80 seen by a write job: 0 clears, n > 0 marks n (false above
// 80), n < 0 asks whether 1..-n are all marked.
bool MarkIndex(int n);

// The walk of CurrentTable has passed the last wanted record (or its end).
bool PastRange();

// Mode '0': the register's records into the job's new table.
void ReadJob(char letter);
// Mode '1': the table's records into the register; a slot job whose table
// lacks some of the register's entries reads them first and writes all back.
void WriteJob(char letter);
// Mode '2': zeroes the job's totals in the register.
void ZeroJob(char letter);
