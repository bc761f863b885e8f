// The text-file import on arbitrary files: the header line chooses the
// fields, the record lines fill a temporary table.  The first byte picks the
// separator (bits 0-2), the header (bit 3) and decimal commas (bit 4); the
// rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <string>

#include "dbf/dbf.h"
#include "frame/job_host.h"
#include "frame/table_context.h"
#include "frame/text_file.h"
#include "tests/fuzz/fuzz_setup.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

const db4field_info JobFields[] = {{"PLU", 'N', 5, 0},  {"NAZOV", 'C', 14, 0}, {"CENA", 'N', 12, 3},
                                   {"EAN", 'N', 13, 0}, {"X", 'C', 1, 0},      {nullptr, 0, 0, 0}};

// The run's own directory, removed when the run ends.
const std::string& Directory() {
  static const testsupport::TempDir dir("fuzz_text");
  return dir.Path();
}

void CheckTable(db4table* table, size_t size) {
  const int fields = tbl4field_count(table);
  if (fields < 1 || fields > 64) std::abort();
  size_t records = 0;
  for (int rc = tbl4first(table); rc >= 0 && !tbl4at_end(table); rc = tbl4move(table, 1)) {
    // A record needs a line of at least one character and its line end.
    if (++records > size / 2 + 1) std::abort();
    for (int i = 1; i <= fields; ++i) {
      db4field* field = tbl4field_at(table, i);
      if (std::strlen(fld4get_text(field)) > static_cast<size_t>(fld4width(field))) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool ready = (db4init(&TableContext), TableContext.keep_existing_files = 0, true);
  (void)ready;
  static constexpr char kSeparators[] = {'\t', ';', ',', '|', ' ', '"', '\x01', '\0'};
  TextFileFormat format;
  format.separator = kSeparators[data[0] & 7];
  format.header = (data[0] & 8) != 0;
  format.commaDecimals = (data[0] & 16) != 0;
  const std::string base = Directory() + "/JOB";
  testsupport::WriteFile(base + ".TXT", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  JobStatus = 0;
  TableContext.error_code = 0;
  std::string name = base;
  if (db4table* table = ImportTextFile(name, JobFields, format)) {
    if (name != base + ".TMP") std::abort();
    TableContext.error_code = 0;
    CheckTable(table, size);
  }
  fuzzsetup::EndJob(TableContext);
  return 0;
}
