// Import and export of a job's table as a delimited text file.
#pragma once
#include <string>
#include <vector>

#include "frame/text_fields.h"

struct db4table;
struct db4field_info;

// Delimited text files in place of a job's table.  Errors go through
// db4error on TableContext; the file names the reports carry are the text
// file's.

// Reads the text file named like `name` with the extension ".TXT" into a
// new table named like it with ".TMP" (left in `name`).  With a header the
// names it lists choose and order the table's fields among `fields`, and
// the columns of names that match none are skipped; otherwise, or when
// none matches, the table has all of `fields`.  A UTF-8 byte-order mark in
// front of the first line is no part of it.  Returns
// the open table, filled as far as the import got (JobStatus tells how far
// that was), or null: the file cannot be opened (-60), its header names more
// than 64 fields or a line is longer than kTextLineLimit (-230), the table's
// file would be the text file itself (-20), or the table cannot be made.
db4table* ImportTextFile(std::string& name, const db4field_info* fields, const TextFileFormat& format);

// Writes every record of `table` to the text file named like `name` with
// the extension ".TXT", lines ended by CR LF.  1 when done; 0 when the file
// cannot be made or is the table itself (-20: the table is left as it is),
// a line is written short (-120) or would be longer than kTextLineLimit
// (-230): the error stays in TableContext for the caller's
// AbortOnLibraryError.
int ExportTextFile(const std::string& name, db4table* table, const TextFileFormat& format);

// Where a line's fields are: the columns a line is split into, and the
// column (from 0) of each field of the table in order.  Without columns
// field i is column i.  The last column takes the rest of the line.
struct TextColumns {
  int count = 0;
  std::vector<int> ofField;
};

// Stores one text line (changed in place) into the current record buffer,
// field by field in table order.  A number text is read after the decimal
// exchange with its commas and its blanks between digits removed; one that
// is no number as a whole or does not fit its field is reported (-440),
// and that field and the fields after it keep what the buffer held.
void LineToRecord(db4table* table, char* line, const TextFileFormat& format, const TextColumns& columns = {});
