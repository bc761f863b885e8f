// Memo field entry points of the table library, all stubs in this build.
#pragma once
#include "dbf/context4.h"
#include "dbf/file4.h"
#include <cstdint>

// Memo entry points.  The table layer is written for tables with a memo
// file; this build has none, so every entry point answers at once and no
// memo file is ever created, opened or written.

struct db4table;
struct db4field;

int blob4create(db4file* file, db4context* context, const char* name, const char* memo_name);
int blob4open(db4file* file, db4table* table, const char* memo_name);
int blob4write_entry(db4file* file, int32_t* block_number, const char* text, int32_t length);
int blob4lock(db4table* table);
int blob4write_field(db4field* field);
int blob4read_field(db4field* field);
void blob4reset(db4field* field);
