// Closing a table and rewriting its header.
#pragma once
#include "dbf/table4.h"

// Writes what is pending, refreshes the header after record writes, releases
// every lock and resource and gives the table record back.  Never stops
// early; returns the code of the last failure, else the code that stood in
// the context before the close.
int tbl4close(db4table* table);
// Rewrites header bytes 1-3 (date_flag) and 4-7 (count_flag) of the file.
int tbl4update_header(db4table* table, int date_flag, int count_flag);
