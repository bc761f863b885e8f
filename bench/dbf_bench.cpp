// Appends and reads back a PLU-like table with the table library and with
// shapelib, and prints both times and their ratio.
//   dbf_bench [records] [directory]
#include "dbf/dbf.h"
#include <shapefil.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Prints the code and the first text, or nothing when that text is null, then stores the code as
// the context's error code and returns it, so the failing call's code is left in the context.
int PrintError(db4context* context, int code, const char* const* texts) {
  std::fprintf(stderr, "error %d %s\n", code, texts[0] ? texts[0] : "");
  context->error_code = code;
  return code;
}

// Ends the whole benchmark with status 1 on any code it is handed.
void ExitOnFatal(int code, const char* const*) {
  std::fprintf(stderr, "severe error %d\n", code);
  std::exit(1);
}

const db4reporters Reporters = {PrintError, ExitOnFatal};

using Clock = std::chrono::steady_clock;

struct Plu {
  int code;
  std::string ean;
  std::string name;
  double price;
  int vat;
  int group;
  double stock;
};

// Record i as written by both libraries; for i = 12345 it gives EAN "8580000012345", name "POLOZKA
// 12345", price 2345 / 100 + 0.49 = 23.94, VAT 1, group 45 and stock (12345 % 997) * 0.5 = 381 *
// 0.5 = 190.5.
Plu MakePlu(int i) {
  char ean[16], name[32];
  std::snprintf(ean, sizeof ean, "858%010d", i);
  std::snprintf(name, sizeof name, "POLOZKA %d", i);
  return {i, ean, name, (i % 10000) / 100.0 + 0.49, i % 4, i % 50, (i % 997) * 0.5};
}

// Each entry is name, type, length and decimals, in the order Shapelib reads them; the entry with
// a null name ends the list for the loop in Shapelib.
const db4field_info layout[] = {{"PLU", 'N', 7, 0},      {"EAN_KOD", 'C', 13, 0}, {"NAZOV", 'C', 24, 0},
                                {"PC_S_DPH", 'N', 10, 2}, {"DPH", 'N', 1, 0},     {"SKUPINA", 'N', 2, 0},
                                {"ZASOBA", 'N', 10, 3},   {nullptr, 0, 0, 0}};

// Wall time since `since`, so each phase's figure includes its create or open and its close.
double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The checksum adds up the values read back, so equal checksums show that both libraries returned
// the same data.
struct Times {
  double append, read, checksum;
};

Times Library(const std::string& path, int records) {
  // db4init copies the default reporters into the context, so they are replaced before db4init for
  // this context to use PrintError and ExitOnFatal.
  db4set_default_reporters(&Reporters);
  db4context context;
  db4init(&context);
  context.keep_existing_files = 0;
  Times t{};
  auto start = Clock::now();
  db4table* table = tbl4create(&context, path.c_str(), layout, nullptr);
  if (!table) std::exit(1);
  db4field* f[7];
  // Fields are fetched by 1-based position in layout order; after the reopen they are fetched
  // again because tbl4close frees the table's field array.
  for (int i = 0; i < 7; ++i) f[i] = tbl4field_at(table, i + 1);
  tbl4blank_record(table);
  for (int i = 1; i <= records; ++i) {
    const Plu p = MakePlu(i);
    tbl4new_record(table, 0);
    fld4put_long(f[0], p.code);
    fld4put_text(f[1], p.ean.c_str());
    fld4put_text(f[2], p.name.c_str());
    fld4put_double(f[3], p.price);
    fld4put_long(f[4], p.vat);
    fld4put_long(f[5], p.group);
    fld4put_double(f[6], p.stock);
    // Any nonzero result ends the program, so a partial table is never timed as a full one.
    if (tbl4write_new_record(table) != 0) std::exit(1);
  }
  // The close is inside the timed append: it flushes pending writes and rewrites the header when
  // the header has changed.
  tbl4close(table);
  t.append = Seconds(start);

  start = Clock::now();
  table = tbl4open(&context, path.c_str());
  if (!table) std::exit(1);
  for (int i = 0; i < 7; ++i) f[i] = tbl4field_at(table, i + 1);
  double sum = 0;
  // tbl4first and tbl4move give 0 while the table stands on a record; the first nonzero result
  // ends the scan.
  for (int r = tbl4first(table); r == 0; r = tbl4move(table, 1)) {
    sum += fld4get_long(f[0]);
    // Byte 12 of the EAN is its last digit, i % 10 (5 for record 12345); byte 0 of each name is
    // 'P'.
    sum += fld4get_text(f[1])[12] - '0';
    sum += fld4get_text(f[2])[0];
    sum += fld4get_double(f[3]);
    sum += fld4get_long(f[4]) + fld4get_long(f[5]);
    sum += fld4get_double(f[6]);
  }
  tbl4close(table);
  t.read = Seconds(start);
  t.checksum = sum;
  return t;
}

Times Shapelib(const std::string& path, int records) {
  Times t{};
  auto start = Clock::now();
  DBFHandle out = DBFCreate(path.c_str());
  if (!out) std::exit(1);
  for (const db4field_info* l = layout; l->name; ++l) {
    // 'C' becomes a string; a numeric field with decimals becomes a double, otherwise an integer,
    // so PLU (N 7,0) is FTInteger and PC_S_DPH (N 10,2) is FTDouble.
    const DBFFieldType type = l->type == 'C' ? FTString : l->decimals ? FTDouble : FTInteger;
    DBFAddField(out, l->name, type, l->length, l->decimals);
  }
  for (int i = 1; i <= records; ++i) {
    const Plu p = MakePlu(i);
    // Shapelib rows count from 0, so record i goes to row i - 1; field indices 0 to 6 follow the
    // layout order.
    const int row = i - 1;
    DBFWriteIntegerAttribute(out, row, 0, p.code);
    DBFWriteStringAttribute(out, row, 1, p.ean.c_str());
    DBFWriteStringAttribute(out, row, 2, p.name.c_str());
    DBFWriteDoubleAttribute(out, row, 3, p.price);
    DBFWriteIntegerAttribute(out, row, 4, p.vat);
    DBFWriteIntegerAttribute(out, row, 5, p.group);
    DBFWriteDoubleAttribute(out, row, 6, p.stock);
  }
  DBFClose(out);
  t.append = Seconds(start);

  start = Clock::now();
  DBFHandle in = DBFOpen(path.c_str(), "rb");
  if (!in) std::exit(1);
  double sum = 0;
  // The number of rows read comes from the file itself, not from `records`.
  const int count = DBFGetRecordCount(in);
  for (int row = 0; row < count; ++row) {
    sum += DBFReadIntegerAttribute(in, row, 0);
    sum += DBFReadStringAttribute(in, row, 1)[12] - '0';
    sum += DBFReadStringAttribute(in, row, 2)[0];
    sum += DBFReadDoubleAttribute(in, row, 3);
    sum += DBFReadIntegerAttribute(in, row, 4) + DBFReadIntegerAttribute(in, row, 5);
    sum += DBFReadDoubleAttribute(in, row, 6);
  }
  DBFClose(in);
  t.read = Seconds(start);
  t.checksum = sum;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  // A count that atoi cannot read becomes 0 records; one million records are written when no count
  // is given.
  const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const std::filesystem::path dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
  const std::string ours = (dir / "BENCH_OURS.DBF").string();
  const std::string theirs = (dir / "BENCH_SHP.DBF").string();

  const Times a = Library(ours, records);
  const Times b = Shapelib(theirs, records);
  std::printf("%d records of a PLU table\n", records);
  std::printf("%-10s %10s %10s\n", "", "append s", "read s");
  std::printf("%-10s %10.3f %10.3f\n", "table4", a.append, a.read);
  std::printf("%-10s %10.3f %10.3f\n", "shapelib", b.append, b.read);
  // A ratio above 1 means the table library took longer; for example, 2.0 s against 1.0 s prints
  // 2.00.
  std::printf("%-10s %10.2f %10.2f\n", "ratio", a.append / b.append, a.read / b.read);
  // Checksums are compared exactly; a mismatch is only printed and the exit status stays 0.
  if (a.checksum != b.checksum) std::printf("checksums differ: %.3f %.3f\n", a.checksum, b.checksum);
  std::filesystem::remove(ours);
  std::filesystem::remove(theirs);
  return 0;
}
