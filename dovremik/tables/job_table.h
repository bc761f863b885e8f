// The job table: the register data sets the first program moves, and looking them up.
#pragma once
#include <cstdint>

#include "dbf/table4.h"
#include "dovremik/register_state.h"

// One data set of the register that the program moves: a row of JobTable.
// Several rows may share a letter; the register's model mask picks one.
struct JobEntry {
  char Letter;              // job letter; case matters ('P' and 'p' differ)
  uint8_t Command;          // read and write command; a read sends it | 0x80
  uint8_t ZeroCommand;      // command of mode '2'; 0 without a zero mode
  uint8_t Modes;            // allowed modes: bit 0 '0' read, bit 1 '1' write, bit 2 '2' zero
  const char* Description;  // Slovak, for the usage list and the job line
  uint32_t RecordFlags;     // bit 0: one record per data packet after a 16-bit block number
  const db4field_info* Layout;  // the record's fields (job_layouts.h); null for 'a'
  int32_t Count;            // records of the data set; 0 = the register's count
  int32_t SendSize;         // bytes of one record sent to the register
  int32_t ReceiveSize;      // bytes of one record received (block number not counted)
  uint32_t ModelMask;       // models served: shares a bit with RegisterInfo.ModelMask
};

// Record flag: each data packet carries one record after a block number.
inline constexpr uint32_t SingleRecordPackets = 1;

// The 44 rows as built in, in table order (the first match wins), then a
// row whose letter is 0.  Never changed: each run works on its own copies.
extern const JobEntry JobTable[45];

// The run's row for the letter and register, or null (no row: job 205).
// The first lookup of a row fits its copy to the register (when it reported
// PLUs and the row's count is the register's): Count; N_TS, EAN_KOD and
// NAZOV widths; SendSize and ReceiveSize.  A row is fitted once per run.
JobEntry* FindJob(const RegisterInfoRecord& info, char letter);
inline JobEntry* FindJob(char letter) { return FindJob(RegisterInfo, letter); }

// Fresh copies of every row and layout, as at the start of a run.  Rows
// found before are invalid afterwards.
void ResetJobRows();

// A slot job's records carry no index: its layout begins with an 'I' field
// and its letter, upper-cased, is not P, Q or F.
bool IsSlotJob(const JobEntry& row);

// Mode '0', '1' or '2' is allowed by the row.
bool JobAllowsMode(const JobEntry& row, char mode);

// Jobs that need the register's price decimals, and those that need its
// VAT rates (both unless zeroing).
inline constexpr const char* DecimalsJobLetters = "DPQFVdptgfmcqu";
inline constexpr const char* TaxRateJobLetters = "DPQFdptqu";
