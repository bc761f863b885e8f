// Register records to and from table records, with value scaling and VAT-level look-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dbf/table4.h"
#include "dovremik/tables/job_table.h"

// Register records <-> table records, field by field along the job's layout
// and FieldList (built for the same job by OpenJobTable).  Register numbers
// are little-endian.

using DeviceRecord = std::vector<uint8_t>;
// Records of one command, in the register's order.
using RecordList = std::vector<DeviceRecord>;

// Byte N of the sale record being built (N = the PLU name length); the
// sale-mode field reads the quantity through it.  Null outside the sale job.
extern uint8_t* SaleItemFields;

// Builds the register record of the table's current record.  Without a list
// it lies in PacketBuffer's data (after 2 bytes for the block number with
// single-record packets); with a list a slot job's record replaces entry
// (index - baseIndex), the list first grown with zeroed entries, and any
// other job's record is appended.  Only the layout's bytes are written.
// 1, or 0 when a field failed (JobStatus set, or a table error reported).
int BuildDeviceRecord(db4table* table, const JobEntry& row, int baseIndex, RecordList* list);

// Appends the table record for the register record number `index` unless
// it lies outside FromRecord..ToRecord or the SKIPZERO test drops it.  A
// record shorter than the layout reads as zero-extended.  Always 1; a table
// error ends the job through JobStatus.
int StoreDeviceRecord(db4table* table, const JobEntry& row, int index, const uint8_t* record,
                      size_t size);

// A numeric field's number, read from its whole text (field_number.h);
// false with JobStatus 212 when the text is no number (no whole number of
// 32 bits for FieldWholeNumber).
bool FieldNumber(db4field* field, double* value);
bool FieldWholeNumber(db4field* field, int32_t* value);

// A scaled value rounded to the nearest integer, halves away from zero.
int64_t RoundToLong(double value);

// The numeric rule's scaling: value x 10 per decimal, rounded; 214 in
// JobStatus (and false) when the result does not fit `bytes` (2 or 4) bytes
// as a signed or unsigned number; the 32-bit all-ones pattern is refused.
bool ScaleToDevice(double value, int decimals, int bytes, int64_t* result);

// The first VAT level 0 .. levelCount - 1 whose rate lies within 0.005 of
// `rate`; -1 when none.
int FindTaxLevel(double rate, int levelCount);
