#include "tests/dbf/table_fixture.h"

void DbfTable::SetUp() {
  testsupport::LogLibraryReports();
  db4init(&context);
}

void DbfTable::TearDown() {
  db4close_all(&context);
  pool4free_all();  // the next db4init forgets the pools without freeing them
  db4set_default_reporters(nullptr);
}
