#pragma once
// The start-up the fuzzers share.  A program's fuzzer runs each input on the
// program as a fresh run has it, except that its errors go to no file and
// its job table lives in memory (tests/support/memory_disk.h): a run leaves
// no files behind.

#include "dbf/context4.h"
#include "frame/job_host.h"
#include "frame/settings.h"
#include "tests/support/job_tables.h"
#include "tests/support/memory_disk.h"

namespace fuzzsetup {

// The first call readies the context with its tables in memory; later calls
// leave it as it is.
inline void UseMemoryTables(db4context& context) {
  if (context.io == &testsupport::memory_disk_io) return;
  db4init(&context);
  context.io = &testsupport::memory_disk_io;
}

// Before an input: the program's globals back to their start (its
// ResetJobState), no error file, the table in memory as the job's table.
inline void StartJob(void (*resetJobState)(), SettingEntry* settings, const char*& tableArgument) {
  resetJobState();
  testsupport::NoErrorFile(settings);
  tableArgument = testsupport::memory_file_name;
}

// After an input: every table of the context closed, no error left over.
inline void EndJob(db4context& context) {
  db4close_all(&context);
  context.error_code = 0;
  JobStatus = 0;
}

}  // namespace fuzzsetup
