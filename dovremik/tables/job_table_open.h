// Naming, creating and opening the job's table.
#pragma once
#include <string>

#include "dbf/table4.h"

// The table path given as the fifth argument (or, for job 'a', the journal
// root); null when absent.  Points into the argument vector.
extern const char* TableArgument;

// The name of the job's table: the table argument unchanged, else JOB_x for
// an upper-case job letter and REP_x for a report letter (x upper-cased).
// The table library adds the extension DBF to a name without one.
std::string JobTableName(char letter);

// The job's table: created for mode '0' (an existing file is replaced),
// with TEXTFILE in mode '1' the text file of that name imported into a
// temporary table, else opened.  FieldList is built for the job first.
// Null when the table library or the import refused (they have reported
// why).
db4table* OpenJobTable(char letter);
