/*
 * Runs compiled expression code against a table's current record and turns the result into text, a
 * key, a day number or a double. e4run reads the code one word at a time through a bounds-checked
 * reader. It pushes field values, inline texts and doubles onto a stack, and applies rows of
 * e4function_table to the topmost complete entries. Every entry's bytes lie end to end in one
 * shared, growable work buffer. Each push fills entry top, and e4advance starts the next entry
 * right behind it. Failures are reported on the table's context, and most steps first check that
 * context's error code, so a run started after an unreported error gives -1 at once.
 */
#include "dbf/index/expr4.h"
#include "dbf/conv4.h"
#include "dbf/date4.h"
#include "dbf/error4.h"
#include "dbf/field4.h"
#include "dbf/mem4.h"
#include "dbf/name4.h"
#include "dbf/index/bcd4.h"
#include "dbf/index/e4functions.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

// Any pointer into this buffer, including a result from e4run, is good only until the next grow,
// because growing may move the block.
char* e4work_buffer = nullptr;
int e4work_size = 0;

namespace {

// Code may ask for texts of any width (STR takes its width from the code):
// the buffer is not grown past this, a larger need counts as short memory.
constexpr int64_t work_limit = 16 * 1024 * 1024;

// Room behind every result for its NUL and for what the adapters write over
// it: the 12-byte key, or a double's text with 12 significant digits.
constexpr int result_room = 32;

// False while no buffer exists. Callers use the answer to turn a pointer into an offset that still
// holds after a grow.
bool in_work_buffer(const void* bytes) {
  const auto p = reinterpret_cast<uintptr_t>(bytes);
  const auto base = reinterpret_cast<uintptr_t>(e4work_buffer);
  return e4work_buffer != nullptr && p >= base && p < base + static_cast<uintptr_t>(e4work_size);
}

// Sizes the buffer already covers need no call. For example, a request for 20 MB exceeds the 16 MB
// limit and is reported as e4memory.
int grow_to(db4context* context, int64_t size) {
  if (size <= e4work_size) return 0;
  if (size > work_limit) {
    db4error(context, e4memory, nullptr);
    return -1;
  }
  return u4grow_buffer(context, &e4work_buffer, &e4work_size, static_cast<int>(size)) < 0 ? -1 : 0;
}

// Reads the code of one run; every read is checked against its end.
class code_reader {
 public:
  explicit code_reader(const db4expr* expression)
      : code_(expression->code), left_(expression->code_length) {}
  // A negative n or one past the end fails without consuming anything, so a failed read leaves the
  // position unchanged.
  bool read(void* out, int n) {
    if (n < 0 || n > left_) return false;
    std::memcpy(out, code_, static_cast<size_t>(n));
    code_ += n;
    left_ -= n;
    return true;
  }
  const char* here() const { return code_; }
  int left() const { return left_; }
  // Unchecked: the caller must first compare n with left(), as opcode 6 does.
  void skip(int n) {
    code_ += n;
    left_ -= n;
  }

 private:
  const char* code_;
  int left_;
};

// The field that a code operand names, when it is one of the table's.
db4field* field_of(db4table* table, const void* reference) {
  const auto p = reinterpret_cast<uintptr_t>(reference);
  const auto base = reinterpret_cast<uintptr_t>(table->fields);
  if (table->fields == nullptr || p < base) return nullptr;
  // Only a pointer to the exact start of an element counts. An offset of 2 * sizeof(db4field)
  // gives index 2, which is accepted when field_count is at least 3. A negative field_count is
  // treated as 0, so it matches nothing.
  const uintptr_t delta = p - base;
  if (delta % sizeof(db4field) != 0) return nullptr;
  const uintptr_t index = delta / sizeof(db4field);
  if (index >= static_cast<uintptr_t>(std::max(table->field_count, 0))) return nullptr;
  return table->fields + index;
}

// Reports the code and gives -1, so callers can write return fail(...).
int fail(db4context* context, int code) {
  db4error(context, code, nullptr);
  return -1;
}

// Pushes field operand `opcode` (0 to 5) and completes it; -1 on failure.
int push_field(e4stack* stack, int opcode, code_reader& reader) {
  // The operand is a raw pointer copied from the code, and it is trusted only after field_of finds
  // it among the table's fields.
  void* reference = nullptr;
  if (!reader.read(&reference, sizeof reference)) return fail(stack->context, e4expr_incomplete);
  db4field* field = field_of(stack->table, reference);
  if (field == nullptr) return fail(stack->context, e4field_name);
  const char* bytes = fld4bytes(field);
  switch (opcode) {
    case 0:
    case 3:
      e4push_bytes(stack, bytes, field->length, e4text);
      break;
    case 1:
      e4push_logical(stack, fld4is_true(field));
      break;
    case 2: {
      char date[8];
      e4date_chars(date, bytes, field->length);
      e4push_double(stack, day4from_ccyymmdd(date));
      break;
    }
    case 4:
      e4push_double(stack, fld4get_double(field));
      break;
    case 5: {
      e4push_bytes(stack, bytes, field->length, e4text);
      // For width 8 with 2 decimals, point is 5 and byte 5 becomes '.'. The error check skips the
      // write when the reservation failed.
      const int point = field->length - field->decimals - 1;
      if (stack->context->error_code >= 0 && field->decimals > 0 && point >= 0)
        e4bytes_at(stack, 0)[point] = '.';
      break;
    }
  }
  // The row's result type replaces the type the push set, so opcode 3's text becomes 'd' and
  // opcode 5's text becomes 'n'.
  e4entry_at(stack, 0)->type = e4function_table[opcode].result_type;
  return e4advance(stack);
}

}  // namespace

void e4date_chars(char* out, const char* text, int length) {
  // A length of 6 copies 6 bytes and pads 2 blanks, 10 copies the first 8, and a negative length
  // gives 8 blanks.
  const int n = std::clamp(length, 0, 8);
  std::memcpy(out, text, static_cast<size_t>(n));
  std::memset(out + n, ' ', static_cast<size_t>(8 - n));
}

void e4free_work_buffer() {
  heap4free(e4work_buffer);
  // Reset so the next grow starts from nothing.
  e4work_buffer = nullptr;
  e4work_size = 0;
}

// Stack.

void e4stack_init(e4stack* stack, db4table* table) {
  // Zeroing sets top and entry 0's offset to 0, so the first value starts at the buffer's start,
  // which e4run's result relies on.
  std::memset(stack, 0, sizeof *stack);
  stack->table = table;
  stack->context = table->context;
}

e4entry* e4entry_at(e4stack* stack, int i) { return &stack->entries[stack->top + i]; }

char* e4bytes_at(e4stack* stack, int i) { return e4work_buffer + e4entry_at(stack, i)->offset; }

double* e4double_at(e4stack* stack, int i) { return reinterpret_cast<double*>(e4bytes_at(stack, i)); }

int32_t* e4int_at(e4stack* stack, int i) { return reinterpret_cast<int32_t*>(e4bytes_at(stack, i)); }

double e4get_double(e4stack* stack, int i) {
  double value;
  // memcpy because text pushes do not align, so a later entry's offset need not be a multiple of
  // 8.
  std::memcpy(&value, e4bytes_at(stack, i), sizeof value);
  return value;
}

int32_t e4get_int(e4stack* stack, int i) {
  int32_t value;
  std::memcpy(&value, e4bytes_at(stack, i), sizeof value);
  return value;
}

int e4stack_reserve(e4stack* stack, int n) {
  if (stack->context->error_code < 0) return -1;
  e4entry* entry = e4entry_at(stack, 0);
  // Only sizes the entry and grows the buffer; nothing is written. With offset 40 and n 8, the
  // buffer becomes at least 48 bytes.
  entry->length = std::max(n, 0);
  return grow_to(stack->context, static_cast<int64_t>(entry->offset) + entry->length);
}

void e4push_bytes(e4stack* stack, const void* bytes, int n, int type) {
  // The source may lie in the work buffer, which the reservation can move.
  const bool inside = in_work_buffer(bytes);
  const std::ptrdiff_t source_offset = inside ? static_cast<const char*>(bytes) - e4work_buffer : 0;
  // On failure nothing is copied and the type is left as it was; the error stays on the context.
  if (e4stack_reserve(stack, n) < 0) return;
  const void* source = inside ? e4work_buffer + source_offset : bytes;
  // memmove because the source may overlap the destination inside the buffer.
  if (n > 0) std::memmove(e4bytes_at(stack, 0), source, static_cast<size_t>(n));
  e4entry_at(stack, 0)->type = type;
}

void e4push_logical(e4stack* stack, int32_t value) {
  e4align(stack);
  // A logical takes 4 bytes, placed at an 8-aligned offset.
  if (e4stack_reserve(stack, sizeof value) < 0) return;
  std::memcpy(e4bytes_at(stack, 0), &value, sizeof value);
  e4entry_at(stack, 0)->type = e4logical;
}

void e4push_double(e4stack* stack, double value) {
  e4align(stack);
  if (e4stack_reserve(stack, sizeof value) < 0) return;
  std::memcpy(e4bytes_at(stack, 0), &value, sizeof value);
  e4entry_at(stack, 0)->type = e4double;
}

void e4join_top(e4stack* stack) {
  e4entry* first = e4entry_at(stack, 0);
  e4entry* second = e4entry_at(stack, 1);
  // Places entry top + 1's bytes right behind entry top, making one contiguous run. With first at
  // offset 0 and length 5, and second at offset 8, second moves to offset 5.
  const int32_t behind = first->offset + first->length;
  if (second->offset == behind) return;
  std::memmove(e4work_buffer + behind, e4work_buffer + second->offset, static_cast<size_t>(second->length));
  second->offset = behind;
}

void e4align(e4stack* stack) {
  e4entry* entry = e4entry_at(stack, 0);
  // Rounds up to a multiple of 8: 13 becomes 16, and 16 stays.
  entry->offset = (entry->offset + 7) & ~7;
}

int e4check_depth(e4stack* stack) {
  if (stack->context->error_code < 0) return -1;
  // Covers both an overrun of e4max_depth and a pop below the bottom.
  if (stack->top >= e4max_depth || stack->top < 0) return db4error(stack->context, e4expr_overflow, nullptr);
  return 0;
}

int e4pop(e4stack* stack, int n) {
  // With top 1, popping 2 gives -1, which is reported as e4expr_overflow.
  stack->top -= n;
  return e4check_depth(stack) == 0 ? 0 : -1;
}

int e4advance(e4stack* stack) {
  if (e4check_depth(stack) != 0) return -1;
  const e4entry* open = e4entry_at(stack, 0);
  // With offset 16 and length 8, the next entry starts at 24.
  stack->entries[stack->top + 1].offset = open->offset + open->length;
  ++stack->top;
  return 0;
}

// Runs.

db4expr* e4load(db4table* table, const void* code, int length, uint32_t source) {
  if (length < 0) {
    db4error(table->context, e4parameter, nullptr);
    return nullptr;
  }
  // One block holds the record followed by its code, so e4release frees both with a single call.
  auto* expression = static_cast<db4expr*>(heap4alloc(static_cast<int>(sizeof(db4expr)) + length));
  if (expression == nullptr) {
    db4error(table->context, e4memory, nullptr);
    return nullptr;
  }
  char* copy = reinterpret_cast<char*>(expression + 1);
  if (length > 0) std::memcpy(copy, code, static_cast<size_t>(length));
  expression->source = source;
  expression->table = table;
  expression->code = copy;
  expression->code_length = length;
  return expression;
}

void e4release(db4expr* expression) {
  if (expression != nullptr) heap4free(expression);
}

uint32_t e4source(db4expr* expression) { return expression->source; }

int e4result_type(db4expr* expression) { return expression->result_type; }

int e4run(db4expr* expression, char** result) {
  db4context* context = expression->table->context;
  if (context->error_code < 0) return -1;
  e4stack stack;
  // Each run starts a fresh stack; only the work buffer is carried over from earlier runs.
  e4stack_init(&stack, expression->table);
  code_reader reader(expression);
  for (;;) {
    int32_t opcode;
    if (!reader.read(&opcode, sizeof opcode)) return fail(context, e4expr_incomplete);
    if (opcode < 0) {
      if (e4pop(&stack, 1) < 0) return -1;
      // After the pop, the result is taken from entry 0, so code must end with exactly one value
      // whose offset is 0.
      const e4entry& entry = stack.entries[0];
      // Room for the NUL and for what e4run_key and e4run_text write in place. A 3-byte text still
      // makes the buffer at least 32 bytes.
      if (grow_to(context, std::max(entry.length + 1, result_room)) < 0) return -1;
      e4work_buffer[entry.length] = '\0';
      *result = e4work_buffer;
      expression->result_type = entry.type;
      return entry.length;
    }
    if (opcode >= e4function_rows) return fail(context, e4expr_operator);
    const db4function_row& row = e4function_table[opcode];
    if (opcode >= 8) {
      // With 2 parameters and top 2, top drops to 0, entries 0 and 1 are type-checked, the
      // function leaves its result in entry 0, and the advance makes top 1.
      if (e4pop(&stack, row.parameter_count) < 0) return -1;
      for (int i = 0; i < row.parameter_count; ++i)
        if (e4entry_at(&stack, i)->type != row.parameter_types[i]) return fail(context, e4expr_type);
      row.function(&stack);
      if (context->error_code < 0) return -1;
      if (e4advance(&stack) < 0) return -1;
    } else if (opcode <= 5) {
      if (push_field(&stack, opcode, reader) < 0) return -1;
    } else if (opcode == 6) {
      int32_t n;
      if (!reader.read(&n, sizeof n)) return fail(context, e4expr_incomplete);
      // Checking against left() keeps the skip below inside the code.
      if (n < 0 || n > reader.left()) return fail(context, e4expr_string);
      e4push_bytes(&stack, reader.here(), n, e4text);
      reader.skip(n);
      if (e4advance(&stack) < 0) return -1;
    } else {
      double value;
      // Copied to a local first, because the code may sit at any byte position.
      if (!reader.read(&value, sizeof value)) return fail(context, e4expr_incomplete);
      e4align(&stack);
      e4push_bytes(&stack, &value, sizeof value, e4double);
      if (e4advance(&stack) < 0) return -1;
    }
  }
}

namespace {

double double_at_start() {
  double value;
  // A result's double is read from the buffer's start; memcpy avoids an unaligned read.
  std::memcpy(&value, e4work_buffer, sizeof value);
  return value;
}

double day_number_of(const char* text, int length) {
  char date[8];
  e4date_chars(date, text, length);
  return day4from_ccyymmdd(date);
}

}  // namespace

// Rewrites the result in place at the buffer's start, so the pointer from e4run then points to the
// converted bytes. Types other than 'F', 'n' and 'd' come back unchanged.
int e4run_key(db4expr* expression, char** result) {
  const int length = e4run(expression, result);
  if (length < 0) return -1;
  char key[12];
  switch (expression->result_type) {
    case e4double:
      conv4double_to_bcd(key, double_at_start());
      break;
    case e4number_text:
      conv4text_to_bcd(key, e4work_buffer, length);
      break;
    case e4date_text: {
      const double day = day_number_of(e4work_buffer, length);
      std::memcpy(e4work_buffer, &day, sizeof day);
      expression->result_type = e4date;
      return sizeof day;
    }
    default:
      return length;
  }
  std::memcpy(e4work_buffer, key, sizeof key);
  expression->result_type = e4key;
  return sizeof key;
}

// Any non-zero stored value counts as true. A stored -1 cannot be told from a failure by the
// return alone, so callers check the context.
int e4true(db4expr* expression) {
  char* result;
  if (e4run(expression, &result) < 0) return -1;
  if (expression->result_type != e4logical)
    return db4error(expression->table->context, e4result, "e4true()", "Expecting logical result.", nullptr);
  int32_t value;
  std::memcpy(&value, result, sizeof value);
  return value;
}

// 'D' is written as 8 characters with a NUL at index 8. 'F' is printed with %.12g, cut to the
// buffer's size. The length is then recounted with strlen.
int e4run_text(db4expr* expression, char** result) {
  const int length = e4run(expression, result);
  if (length < 0) return length;
  switch (expression->result_type) {
    case e4date:
      day4to_ccyymmdd(e4work_buffer, conv4double_to_long(double_at_start()));
      e4work_buffer[8] = '\0';
      expression->result_type = e4date_text;
      break;
    case e4double:
      std::snprintf(e4work_buffer, static_cast<size_t>(e4work_size), "%.12g", double_at_start());
      expression->result_type = e4number_text;
      break;
    default:
      return length;
  }
  return static_cast<int>(std::strlen(e4work_buffer));
}

// A failed run, a logical and a key all give 0.0, which cannot be told from a real zero without
// the context.
double e4run_double(db4expr* expression) {
  char* result;
  const int length = e4run(expression, &result);
  if (length < 0) return 0.0;
  switch (expression->result_type) {
    case e4text:
    case e4number_text:
      return conv4text_to_double(result, length);
    case e4date:
    case e4double:
      return double_at_start();
    case e4date_text:
      return day_number_of(result, length);
    default:
      return 0.0;
  }
}
