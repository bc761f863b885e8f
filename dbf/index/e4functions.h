// Operators and functions of expressions, and the table of their names, types and priorities.
#pragma once
#include "dbf/index/expr4.h"
#include <cstdint>

// An operator or function applied to the stack: its parameters are the
// entries top, top + 1, ... and it leaves its result in entry top.
using e4function = void (*)(e4stack* stack);

struct db4function_row {
  int32_t code;            // equal for every row of one name; -1 ends the table
  int32_t name_length;
  char name[12];
  e4function function;     // null for the operand rows 0 to 7
  int32_t priority;
  int32_t result_type;
  int32_t parameter_count;
  int32_t parameter_types[3];
};

// The row number is the opcode of compiled code.
constexpr int e4function_rows = 75;
extern const db4function_row e4function_table[e4function_rows + 1];

void e4fn_true(e4stack* stack);
void e4fn_false(e4stack* stack);
void e4op_not(e4stack* stack);
void e4op_power(e4stack* stack);
void e4op_compare(e4stack* stack);
void e4op_greater_eq(e4stack* stack);
void e4op_less_eq(e4stack* stack);
void e4op_add(e4stack* stack);
void e4op_concat(e4stack* stack);
void e4op_subtract(e4stack* stack);
void e4op_concat_trim(e4stack* stack);
void e4op_multiply(e4stack* stack);
void e4op_divide(e4stack* stack);
void e4op_contained(e4stack* stack);
void e4op_equal(e4stack* stack);
void e4op_greater(e4stack* stack);
void e4op_less(e4stack* stack);
void e4op_or(e4stack* stack);
void e4op_and(e4stack* stack);
void e4fn_stod(e4stack* stack);
void e4fn_ctod(e4stack* stack);
void e4fn_dtos(e4stack* stack);
void e4fn_dtoc(e4stack* stack);
void e4fn_date(e4stack* stack);
void e4fn_day(e4stack* stack);
void e4fn_month(e4stack* stack);
void e4fn_year(e4stack* stack);
void e4fn_deleted(e4stack* stack);
void e4fn_del(e4stack* stack);
void e4fn_iif(e4stack* stack);
void e4fn_reccount(e4stack* stack);
void e4fn_recno(e4stack* stack);
void e4fn_str(e4stack* stack);
void e4fn_substr(e4stack* stack);
void e4fn_time(e4stack* stack);
void e4fn_upper(e4stack* stack);
void e4fn_val(e4stack* stack);
