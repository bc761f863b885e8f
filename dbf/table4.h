#pragma once
#include <cstdint>

// One entry of the field list handed to table creation; an entry with a
// null name ends the list.  Also the row form of the programs' job layouts.
struct db4field_info {
  const char* name;
  char type;
  int16_t length;
  int16_t decimals;
};
