// Naming and opening the job's table.
#pragma once
#include <string>

#include "dbf/table4.h"

// The table path given as the fifth argument, null when absent.  Points into
// the argument vector.
extern const char* TableArgument;

// The job's table name: the table argument unchanged, else JOB_x below 'a'
// and REP_x from 'a' on, x the job letter in its own case (the library
// upper-cases the file name and adds the extension DBF).
std::string JobTableName(char letter);

// The job's table, with the layout of SelectJobLayout: created for a read
// (mode '0'), opened for any other mode, read from the text file for a write
// when TEXTFILE is set.  Starts a fresh record assembly.  Null when the
// letter has no layout (no file is touched) or the table library refused
// (its code is in the context).
db4table* OpenJobTable(db4context* context, char letter, char mode, int priceDecimals,
                       int departmentFlagsAnd);
