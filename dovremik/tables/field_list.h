// The table columns of a job, derived from its register record layout.
#pragma once
#include <cstdint>

#include "dbf/table4.h"
#include "dovremik/register_state.h"
#include "dovremik/tables/job_table.h"

// The DBF columns of the job whose list was built last: one entry per
// layout field, in layout order (entry n belongs to layout field n), then
// an entry with a null name.  C fields stay text columns, every other field
// is numeric ('N'); P fields take the register's price decimals, A fields
// its amount decimals, F fields the width of their flag template, and an
// index column is widened when the row's count needs more digits.
extern db4field_info FieldList[64];

// Field numbers (1-based) of the SKIPZERO test from the layout's end row;
// 0 and 0: no test.
extern int32_t SkipZeroFirst;
extern int32_t SkipZeroLast;

// Fills FieldList, SkipZeroFirst and SkipZeroLast for the row; returns
// FieldList.  A row without a layout gives an empty list.
db4field_info* BuildFieldList(const RegisterInfoRecord& info, const JobEntry& row);
inline db4field_info* BuildFieldList(const JobEntry& row) { return BuildFieldList(RegisterInfo, row); }
