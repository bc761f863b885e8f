#include "quarnel/job_table_open.h"

#include "quarnel/job_layouts.h"
#include "quarnel/record_mapping.h"
#include "quarnel/settings_table.h"

const char* TableArgument = nullptr;

namespace {

// The write's table from NAME.TXT.  The frame's text-file import goes here;
// until it is wired in, a text-file write finds no table.
db4table* ImportJobText(const std::string& name, const db4field_info* layout) {
  (void)name;
  (void)layout;
  return nullptr;
}

}  // namespace

std::string JobTableName(char letter) {
  if (TableArgument != nullptr) return TableArgument;
  std::string name = letter < 'a' ? "JOB_" : "REP_";
  name += letter;
  return name;
}

db4table* OpenJobTable(db4context* context, char letter, char mode, int priceDecimals,
                       int departmentFlagsAnd) {
  const std::string name = JobTableName(letter);
  PendingFieldCount = 0;
  const db4field_info* layout = SelectJobLayout(letter, mode, priceDecimals, departmentFlagsAnd);
  if (layout == nullptr) return nullptr;
  if (Setting("TEXTFILE").value != 0 && mode == '1') return ImportJobText(name, layout);
  if (mode == '0') return tbl4create(context, name.c_str(), layout, nullptr);
  return tbl4open(context, name.c_str());
}
