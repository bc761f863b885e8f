// Compiled field expressions: loading, running, and the value stack their code works on.
#pragma once
#include "dbf/context4.h"
#include "dbf/table4.h"
#include <cstdint>

// Compiled expressions over the fields of one table.  The code is a byte
// sequence of signed 32-bit words in machine order, at any byte position:
//   0..5  a db4field* of the table follows; pushes the field as
//         'C', 'L', 'D', 'd', 'F' or 'n'
//   6     a 32-bit length n and n bytes follow; pushes them as 'C'
//   7     8 bytes of a double follow; pushes it as 'F'
//   8..74 applies the row of e4function_table with that number
//   < 0   ends the code; entry 0 is the result
// The code is checked as it runs: anything malformed is reported on the
// table's context and the run gives -1.

// Type letters of stack entries and results.
constexpr int e4text = 'C';
constexpr int e4logical = 'L';
constexpr int e4date = 'D';         // day number in a double
constexpr int e4date_text = 'd';    // CCYYMMDD
constexpr int e4double = 'F';
constexpr int e4number_text = 'n';  // fixed-width number text
constexpr int e4key = 'N';          // 12-byte decimal key

// One expression: a single memory block holding this record and its code.
struct db4expr {
  uint32_t source;
  db4table* table;
  const char* code;
  int32_t code_length;
  int32_t result_type;
};

// Copies the code into a new expression of the table.  Null after a
// reported failure (-920 short memory, -930 a negative length).
db4expr* e4load(db4table* table, const void* code, int length, uint32_t source);
void e4release(db4expr* expression);
uint32_t e4source(db4expr* expression);
int e4result_type(db4expr* expression);

// Length of the result, which starts e4work_buffer and has a NUL behind it;
// -1 after a failure.
int e4run(db4expr* expression, char** result);
// 'F' and 'n' become a 12-byte key ('N'), 'd' a day number ('D').
int e4run_key(db4expr* expression, char** result);
// The logical result; -950 reported for any other type, -1 for a failed run.
int e4true(db4expr* expression);
// 'D' becomes CCYYMMDD ('d'), 'F' its text with 12 significant digits ('n').
int e4run_text(db4expr* expression, char** result);
double e4run_double(db4expr* expression);

// The bytes of every stack entry and the last result; shared by every run.
extern char* e4work_buffer;
extern int e4work_size;
// Frees the work buffer (the library's shutdown).
void e4free_work_buffer();

struct e4entry {
  int32_t offset;  // in e4work_buffer
  int32_t type;
  int32_t length;
};

constexpr int e4stack_entries = 20;
// Entries that may be complete at once.
constexpr int e4max_depth = 18;

// The stack of one run.  Entries below top are complete; entry top is the
// one that the next push fills.
struct e4stack {
  e4entry entries[e4stack_entries];
  int32_t top;
  db4table* table;
  db4context* context;
};

void e4stack_init(e4stack* stack, db4table* table);
int e4stack_reserve(e4stack* stack, int n);
void e4push_bytes(e4stack* stack, const void* bytes, int n, int type);
void e4push_logical(e4stack* stack, int32_t value);
void e4push_double(e4stack* stack, double value);
double* e4double_at(e4stack* stack, int i);
int32_t* e4int_at(e4stack* stack, int i);
void e4join_top(e4stack* stack);
void e4align(e4stack* stack);
int e4check_depth(e4stack* stack);
int e4pop(e4stack* stack, int n);
int e4advance(e4stack* stack);

// The 8 characters CCYYMMDD of a date text of any length: cut, or filled
// with blanks.
void e4date_chars(char* out, const char* text, int length);

// Entry top + i and its bytes.
e4entry* e4entry_at(e4stack* stack, int i);
char* e4bytes_at(e4stack* stack, int i);
// The value of a double or logical entry (read unaligned-safe).
double e4get_double(e4stack* stack, int i);
int32_t e4get_int(e4stack* stack, int i);
