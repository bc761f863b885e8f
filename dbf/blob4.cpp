#include "dbf/blob4.h"

// The memo file object handed in stays closed: the table layer closes it
// later and that close must find nothing to do.
int blob4create(db4file*, db4context*, const char*, const char*) { return 0; }
int blob4open(db4file*, db4table*, const char*) { return 0; }
int blob4write_entry(db4file*, int32_t*, const char*, int32_t) { return 0; }
int blob4lock(db4table*) { return 0; }
int blob4write_field(db4field*) { return 0; }
int blob4read_field(db4field*) { return 0; }
void blob4reset(db4field*) {}
