/*
 * Builds the DBF column list of a job from its register record layout into the shared FieldList,
 * taking decimals from the register description and flag widths from the flag layouts. It also
 * records the SKIPZERO field range that the layout's end row carries.
 */
#include "dovremik/tables/field_list.h"

#include <algorithm>
#include <iterator>

#include "dovremik/tables/flag_fields.h"

db4field_info FieldList[64];
int32_t SkipZeroFirst = 0;
int32_t SkipZeroLast = 0;

namespace {

// Decimal digits of a count: 9 gives 1, 10 gives 2, and 0 or a negative count gives 1.
int16_t DigitsOf(int32_t count) {
  int16_t digits = 1;
  for (; count >= 10; count /= 10) ++digits;
  return digits;
}

}  // namespace

db4field_info* BuildFieldList(const RegisterInfoRecord& info, const JobEntry& row) {
  const db4field_info* layout = row.Layout;
  // The last array entry is kept for the null-name end entry, so at most 63 columns are built.
  constexpr size_t maxFields = std::size(FieldList) - 1;
  size_t n = 0;
  int flagKey = 0;
  for (; layout && layout[n].name != nullptr && n < maxFields; ++n) {
    db4field_info field = layout[n];
    switch (field.type) {
      case 'A':
        field.decimals = info.AmountDecimals;
        break;
      case 'P':
        field.decimals = info.PriceDecimals;
        break;
      case 'F':
        // F fields are numbered 1, 2, ... in layout order, matching the flag layouts' Key. A width
        // of 0 (no layout for this register) keeps the layout's length.
        if (int width = FlagFieldWidth(info, row.Letter, ++flagKey)) field.length = static_cast<int16_t>(width);
        break;
      case 'I':
        // One digit cannot hold clerk 10: make room for the whole count.
        if (row.Count > 0) field.length = std::max(field.length, DigitsOf(row.Count));
        break;
      default:
        break;
    }
    // The type is rewritten only after the switch above has read the layout's own type letter.
    if (field.type != 'C') field.type = 'N';
    FieldList[n] = field;
  }
  FieldList[n] = db4field_info{nullptr, 0, 0, 0};
  // When the loop ends at the layout's null-name row, that row's length and decimals carry the
  // first and last field numbers of the SKIPZERO test.
  SkipZeroFirst = layout ? layout[n].length : 0;
  SkipZeroLast = layout ? layout[n].decimals : 0;
  return FieldList;
}
