// Field layouts of every job's register records.
#pragma once
#include "dbf/table4.h"

// The register records of the jobs, field by field.  A layout is an array of
// db4field_info rows: name (also the DBF column name), device type letter,
// width and decimals; a row with a null name ends it, and that row's length
// and decimals are the 1-based numbers of the first and last field of the
// zero test that SKIPZERO applies when reading (0 and 0: no test).
//
// Device types (bytes in the register record):
//   I  record index (PLU, clerk number, ...): none in slot jobs, 2 in written
//      P and Q records, 2 in received records of command 0x1F
//   C  text of that width in the register's character set
//   E  digits packed two to a byte: (width + 1) / 2
//   B  unsigned 8-bit          N  unsigned 16-bit, scaled by the decimals
//   Q  signed 32-bit, scaled   P  signed 32-bit price (price decimals)
//   A  double (amount decimals) W  quantity: 4 (older models) or 8 bytes
//   T  VAT rate: a digit of the flag area (2 bytes in the sale record)
//   #  department: a digit of the flag area
//   F  flag field: the packed size of its flag layout
//   M  sale mode: 1 byte (sale record only)
// In the DBF table C stays a text column and everything else is numeric.

extern const db4field_info LayoutHeader6[];
extern const db4field_info LayoutHeader9[];
extern const db4field_info LayoutHeaderN6[];
extern const db4field_info LayoutHeaderN9[];
extern const db4field_info LayoutHeaderN5[];
extern const db4field_info LayoutClerk[];
extern const db4field_info LayoutClerkReport[];
extern const db4field_info LayoutVat[];
extern const db4field_info LayoutVatReport[];
extern const db4field_info LayoutVatReportShort[];
extern const db4field_info LayoutDepartment[];
extern const db4field_info LayoutDepartmentReport[];
extern const db4field_info LayoutPlu[];
extern const db4field_info LayoutPluLinked[];
extern const db4field_info LayoutPluStock[];
extern const db4field_info LayoutPluLinkedStock[];
extern const db4field_info LayoutPluSales[];
extern const db4field_info LayoutPluLinkedSales[];
extern const db4field_info LayoutSale[];
extern const db4field_info LayoutUnit[];
extern const db4field_info LayoutKey[];
extern const db4field_info LayoutCashMove[];
extern const db4field_info LayoutParameters[];
extern const db4field_info LayoutText24[];
extern const db4field_info LayoutClosing[];
extern const db4field_info LayoutGrandTotals[];
extern const db4field_info LayoutJournalSizes[];
extern const db4field_info LayoutPluCount[];
extern const db4field_info LayoutDailyReport[];

// Fields of a layout, the terminating row not counted.
constexpr int LayoutFieldCount(const db4field_info* layout) {
  int count = 0;
  while (layout[count].name != nullptr) ++count;
  return count;
}
