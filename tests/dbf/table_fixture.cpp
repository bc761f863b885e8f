#include "tests/dbf/table_fixture.h"

void DbfTable::SetUp() {
  db4init(&context);
  Reports().clear();
}

void DbfTable::TearDown() {
  db4close_all(&context);
  pool4free_all();  // the next db4init forgets the pools without freeing them
}
