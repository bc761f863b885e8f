// A test's job on the frame's table context, and where the job's errors go
// (header only; the test links the frame and the table library).
#pragma once

#include "dbf/context4.h"
#include "dbf/mem4.h"
#include "frame/settings.h"
#include "frame/table_context.h"

namespace testsupport {

// The context as a job starts with it, except that a job's table replaces a
// file of its name.  Without `reportUnknownFields` a table may lack columns
// of the job's layout unreported.
inline void OpenJobTables(bool reportUnknownFields = true) {
  db4init(&TableContext);
  TableContext.keep_existing_files = 0;
  if (!reportUnknownFields) TableContext.report_unknown_field = 0;
}

// Every table closed and the pools freed: the next db4init forgets them.
inline void CloseJobTables() {
  db4close_all(&TableContext);
  pool4free_all();
}

// The program's errors go to no file: its ERRFILE row empty.
inline void NoErrorFile(SettingEntry* settings) {
  static char none[] = "";
  FindSetting(settings, "ERRFILE")->text = none;
}

}  // namespace testsupport
