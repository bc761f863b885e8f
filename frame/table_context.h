// The table-library context shared by the whole program.
#pragma once
#include "dbf/context4.h"

// The program's one table-library context; the job driver sets it up with
// db4init before the first table is touched.
extern db4context TableContext;
