// Record layouts of the second program's jobs, by job letter.
#pragma once
#include <vector>

#include "dbf/table4.h"

// The register's records by job letter: the fields in the order the
// register sends and expects them, and at the same time the job table's
// columns.  Only 'N' and 'C' columns occur; a row with a null name ends a
// layout.  Decimals PriceColumn mark an amount whose decimals are the
// register's price decimals.
constexpr int16_t PriceColumn = -1;

// Letters from the at sign to 'o'.
constexpr char FirstJobLetter = '@';
constexpr char LastJobLetter = 'o';
constexpr int JobLetterCount = LastJobLetter - FirstJobLetter + 1;

// One letter's layout: a null-ended list of parts that are joined in order.
// Most letters have a single part; the six characters between 'Z' and 'a'
// have none.
struct JobLayoutEntry {
  const db4field_info* parts[7];
};
extern const JobLayoutEntry JobLayouts[JobLetterCount];

// The layout in force for the running job (one job per run), with its
// terminating row; empty before SelectJobLayout found one.
extern std::vector<db4field_info> CurrentLayout;

// Picks the layout of a letter for the mode ('0' read, '1' write, '2' zero)
// and adjusts it to DeviceVersion, the price decimals and the departments'
// flags AND.  Becomes CurrentLayout; null (and CurrentLayout empty) when
// the letter has no layout.
const db4field_info* SelectJobLayout(char letter, char mode, int priceDecimals,
                                     int departmentFlagsAnd);

// Fields of a layout, the terminating row not counted.
constexpr int LayoutFieldCount(const db4field_info* layout) {
  int count = 0;
  while (layout[count].name != nullptr) ++count;
  return count;
}
