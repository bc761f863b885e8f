/*
 * Names the job's table and opens it as its mode needs, after choosing the letter's layout: a read
 * creates the table from that layout, a write with TEXTFILE set imports the text file, and any
 * other mode opens the existing table.
 */
#include "quarnel/records/job_table_open.h"

#include "frame/text_file.h"
#include "quarnel/records/job_layouts.h"
#include "quarnel/records/record_mapping.h"
#include "quarnel/settings.h"

const char* TableArgument = nullptr;

std::string JobTableName(char letter) {
  if (TableArgument != nullptr) return TableArgument;
  // Letters below 'a' give JOB_ and the rest REP_, so 'K' names JOB_K and 'c' names REP_c.
  std::string name = letter < 'a' ? "JOB_" : "REP_";
  name += letter;
  return name;
}

db4table* OpenJobTable(db4context* context, char letter, char mode, int priceDecimals,
                       int departmentFlagsAnd) {
  std::string name = JobTableName(letter);
  PendingFieldCount = 0;
  const db4field_info* layout = SelectJobLayout(letter, mode, priceDecimals, departmentFlagsAnd);
  if (layout == nullptr) return nullptr;
  if (Setting("TEXTFILE").value != 0 && mode == '1')
    return ImportTextFile(name, layout, TextFormatFromSettings(Settings));
  if (mode == '0') return tbl4create(context, name.c_str(), layout, nullptr);
  return tbl4open(context, name.c_str());
}
