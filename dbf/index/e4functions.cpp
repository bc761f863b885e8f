/*
 * Carries out the operators and functions of expressions on an e4stack, and holds the table that
 * chooses among them. Each table row gives a name, its length, the routine to run, a number that
 * is 0 for every function row, the result type, and the argument count and types; one name has one
 * row per accepted type combination, and a row with code -1 ends the table. Routines read their
 * operands as entries 0, 1 and 2 with e4get_double, e4get_int and e4bytes_at. They leave a result
 * either with an e4push_ call or by rewriting the top entry's bytes in place and sizing it with
 * e4stack_reserve, then set_type. Routines that run another routine first check the context's
 * error code before using its result.
 */
#include "dbf/index/e4functions.h"
#include "dbf/conv4.h"
#include "dbf/date4.h"
#include "dbf/record4.h"

#include <cmath>
#include <cstring>

namespace {

// Type codes of the table rows, equal to the characters that set_type and the entry types use, so
// a 'D' in a row matches an entry typed 'D'; a 'd' entry becomes text just by being retyped in
// DTOS.
constexpr int32_t C = 'C', L = 'L', D = 'D', d = 'd', F = 'F', n = 'n';

}  // namespace

// Rows of one name share their code; the row number is the opcode.
const db4function_row e4function_table[e4function_rows + 1] = {
    {0, 0, "", nullptr, 0, C, 0, {0, 0, 0}},
    {1, 0, "", nullptr, 0, L, 0, {0, 0, 0}},
    {2, 0, "", nullptr, 0, D, 0, {0, 0, 0}},
    {3, 0, "", nullptr, 0, d, 0, {0, 0, 0}},
    {4, 0, "", nullptr, 0, F, 0, {0, 0, 0}},
    {5, 0, "", nullptr, 0, n, 0, {0, 0, 0}},
    {6, 0, "", nullptr, 0, C, 0, {0, 0, 0}},
    {7, 0, "", nullptr, 0, F, 0, {0, 0, 0}},
    {8, 6, ".TRUE.", e4fn_true, 0, L, 0, {0, 0, 0}},
    {8, 3, ".T.", e4fn_true, 0, L, 0, {0, 0, 0}},
    {10, 7, ".FALSE.", e4fn_false, 0, L, 0, {0, 0, 0}},
    {10, 3, ".F.", e4fn_false, 0, L, 0, {0, 0, 0}},
    {12, 5, ".NOT.", e4op_not, 5, L, 1, {L, 0, 0}},
    {17, 1, "^", e4op_power, 9, F, 2, {F, F, 0}},
    {17, 2, "**", e4op_power, 9, F, 2, {F, F, 0}},
    {19, 1, "#", e4op_compare, 6, L, 2, {C, C, 0}},
    {19, 2, "<>", e4op_compare, 6, L, 2, {C, C, 0}},
    {19, 2, "<>", e4op_compare, 6, L, 2, {F, F, 0}},
    {19, 2, "<>", e4op_compare, 6, L, 2, {D, D, 0}},
    {19, 2, "<>", e4op_compare, 6, L, 2, {L, L, 0}},
    {21, 2, ">=", e4op_greater_eq, 6, L, 2, {C, C, 0}},
    {21, 2, ">=", e4op_greater_eq, 6, L, 2, {F, F, 0}},
    {21, 2, ">=", e4op_greater_eq, 6, L, 2, {D, D, 0}},
    {23, 2, "<=", e4op_less_eq, 6, L, 2, {C, C, 0}},
    {23, 2, "<=", e4op_less_eq, 6, L, 2, {F, F, 0}},
    {23, 2, "<=", e4op_less_eq, 6, L, 2, {D, D, 0}},
    {25, 1, "+", e4op_add, 7, F, 2, {F, F, 0}},
    {25, 1, "+", e4op_add, 7, D, 2, {F, D, 0}},
    {25, 1, "+", e4op_add, 7, D, 2, {D, F, 0}},
    {25, 1, "+", e4op_concat, 7, C, 2, {C, C, 0}},
    {30, 1, "-", e4op_subtract, 7, F, 2, {F, F, 0}},
    {30, 1, "-", e4op_subtract, 7, F, 2, {D, D, 0}},
    {30, 1, "-", e4op_subtract, 7, D, 2, {D, F, 0}},
    {30, 1, "-", e4op_concat_trim, 7, C, 2, {C, C, 0}},
    {40, 1, "*", e4op_multiply, 8, F, 2, {F, F, 0}},
    {50, 1, "/", e4op_divide, 8, F, 2, {F, F, 0}},
    {70, 1, "$", e4op_contained, 6, L, 2, {C, C, 0}},
    {80, 1, "=", e4op_equal, 6, L, 2, {C, C, 0}},
    {80, 1, "=", e4op_equal, 6, L, 2, {F, F, 0}},
    {80, 1, "=", e4op_equal, 6, L, 2, {D, D, 0}},
    {80, 1, "=", e4op_equal, 6, L, 2, {L, L, 0}},
    {100, 1, ">", e4op_greater, 6, L, 2, {C, C, 0}},
    {100, 1, ">", e4op_greater, 6, L, 2, {F, F, 0}},
    {100, 1, ">", e4op_greater, 6, L, 2, {D, D, 0}},
    {110, 1, "<", e4op_less, 6, L, 2, {C, C, 0}},
    {110, 1, "<", e4op_less, 6, L, 2, {F, F, 0}},
    {110, 1, "<", e4op_less, 6, L, 2, {D, D, 0}},
    {150, 4, ".OR.", e4op_or, 3, L, 2, {L, L, 0}},
    {160, 5, ".AND.", e4op_and, 4, L, 2, {L, L, 0}},
    {170, 4, "STOD", e4fn_stod, 0, D, 1, {C, 0, 0}},
    {175, 4, "CTOD", e4fn_ctod, 0, D, 1, {C, 0, 0}},
    {180, 4, "DTOS", e4fn_dtos, 0, C, 1, {d, 0, 0}},
    {180, 4, "DTOS", e4fn_dtos, 0, C, 1, {D, 0, 0}},
    {185, 4, "DTOC", e4fn_dtoc, 0, C, 1, {d, 0, 0}},
    {185, 4, "DTOC", e4fn_dtoc, 0, C, 1, {D, 0, 0}},
    {190, 4, "DATE", e4fn_date, 0, D, 0, {0, 0, 0}},
    {194, 3, "DAY", e4fn_day, 0, F, 1, {D, 0, 0}},
    {194, 3, "DAY", e4fn_day, 0, F, 1, {d, 0, 0}},
    {196, 5, "MONTH", e4fn_month, 0, F, 1, {D, 0, 0}},
    {196, 5, "MONTH", e4fn_month, 0, F, 1, {d, 0, 0}},
    {198, 4, "YEAR", e4fn_year, 0, F, 1, {D, 0, 0}},
    {198, 4, "YEAR", e4fn_year, 0, F, 1, {d, 0, 0}},
    {200, 7, "DELETED", e4fn_deleted, 0, L, 0, {0, 0, 0}},
    {210, 3, "DEL", e4fn_del, 0, C, 0, {0, 0, 0}},
    {220, 3, "IIF", e4fn_iif, 0, C, 3, {L, C, C}},
    {220, 3, "IIF", e4fn_iif, 0, F, 3, {L, F, F}},
    {220, 3, "IIF", e4fn_iif, 0, L, 3, {L, L, L}},
    {220, 3, "IIF", e4fn_iif, 0, D, 3, {L, D, D}},
    {230, 8, "RECCOUNT", e4fn_reccount, 0, F, 0, {0, 0, 0}},
    {240, 5, "RECNO", e4fn_recno, 0, F, 0, {0, 0, 0}},
    {250, 3, "STR", e4fn_str, 0, C, 3, {F, F, F}},
    {260, 6, "SUBSTR", e4fn_substr, 0, C, 3, {C, F, F}},
    {270, 4, "TIME", e4fn_time, 0, C, 0, {0, 0, 0}},
    {280, 5, "UPPER", e4fn_upper, 0, C, 1, {C, 0, 0}},
    {290, 3, "VAL", e4fn_val, 0, F, 1, {C, 0, 0}},
    {-1, 0, "", nullptr, 0, 0, 0, {0, 0, 0}},
};

namespace {

// Negative error code: a routine that called another stops before reading that routine's result.
bool failed(e4stack* stack) { return stack->context->error_code < 0; }

int32_t length_at(e4stack* stack, int i) { return e4entry_at(stack, i)->length; }

void set_type(e4stack* stack, int type) { e4entry_at(stack, 0)->type = type; }

// The context's date picture, NUL-ended whatever the caller left in it.
struct picture {
  // Sized like the context's field, so a picture that fills it with no NUL loses its last
  // character and still ends in a NUL.
  char text[sizeof(db4context::date_picture)];
  explicit picture(const db4context* context) {
    const size_t length = strnlen(context->date_picture, sizeof text - 1);
    std::memcpy(text, context->date_picture, length);
    text[length] = '\0';
  }
};

// Characters from..from+count-1 of the top entry's text read as a number;
// places past its end count as blanks.
double number_in_text(e4stack* stack, int from, int count) {
  // Room for at most 8 characters; callers ask for 2 or 4. No NUL is added, and the count bounds
  // the parse. For the text 202403 (6 characters), from 6 with count 2 reads two blanks.
  char digits[8];
  for (int i = 0; i < count; ++i)
    digits[i] = from + i < length_at(stack, 0) ? e4bytes_at(stack, 0)[from + i] : ' ';
  return conv4text_to_double(digits, count);
}

// Comparison value of entries top and top + 1, by the second's type.
int32_t compare_value(e4stack* stack) {
  // Only entry 1's type chooses the comparison; the table gives both operands the same type in
  // every comparison row.
  switch (e4entry_at(stack, 1)->type) {
    case 'C': {
      const auto* a = reinterpret_cast<const unsigned char*>(e4bytes_at(stack, 0));
      const auto* b = reinterpret_cast<const unsigned char*>(e4bytes_at(stack, 1));
      const int32_t la = length_at(stack, 0), lb = length_at(stack, 1);
      const int32_t shorter = la < lb ? la : lb;
      // Bytes compare as unsigned values and the result is their difference, so 'A' against 'C'
      // gives -2.
      for (int32_t i = 0; i < shorter; ++i)
        if (a[i] != b[i]) return a[i] - b[i];
      // Texts that agree over the shorter length: a shorter entry 0 comes first, but a longer
      // entry 0 counts as equal. So ABC against AB gives 0, while AB against ABC gives -1.
      return la < lb ? -1 : 0;
    }
    case 'D':
    case 'F': {
      const double a = e4get_double(stack, 0), b = e4get_double(stack, 1);
      return a < b ? -1 : a > b ? 1 : 0;
    }
    // Logicals compare by truth, not by stored value: 2 and 1 are equal (0), and unequal values
    // give 1, never -1.
    case 'L':
      return (e4get_int(stack, 0) != 0) == (e4get_int(stack, 1) != 0) ? 0 : 1;
    // Any other type, such as 'd', compares as equal.
    default:
      return 0;
  }
}

// The comparison value v of the top entry, replaced by test(v).
template <typename Test>
void compare_then(e4stack* stack, Test test) {
  // The tests read back the sign of the value e4op_compare stored as the top entry, so that value
  // has to survive as stored.
  e4op_compare(stack);
  if (failed(stack)) return;
  e4push_logical(stack, test(e4get_int(stack, 0)) ? 1 : 0);
}

// The first double replaced by the result; the type as the caller sets it.
template <typename Op>
void arithmetic(e4stack* stack, Op op) {
  // op receives entry 0's value, then entry 1's.
  e4push_double(stack, op(e4get_double(stack, 0), e4get_double(stack, 1)));
}

// The day of the eight characters CCYYMMDD, as a date.
void push_date(e4stack* stack, const char* ccyymmdd) {
  // A date is carried as a double day number typed 'D', which add and subtract work on directly.
  e4push_double(stack, day4from_ccyymmdd(ccyymmdd));
  set_type(stack, 'D');
}

// Goes through the DTOS text, so 'D' and 'd' entries both give CCYYMMDD before the part is read.
// From 20240315, year takes 0,4 giving 2024, month takes 4,2 giving 3, and day takes 6,2 giving
// 15.
void date_part(e4stack* stack, int from, int count) {
  e4fn_dtos(stack);
  if (failed(stack)) return;
  e4push_double(stack, number_in_text(stack, from, count));
}

}  // namespace

// Constants and logic.

void e4fn_true(e4stack* stack) { e4push_logical(stack, 1); }

void e4fn_false(e4stack* stack) { e4push_logical(stack, 0); }

// Any nonzero stored value counts as true.
void e4op_not(e4stack* stack) { e4push_logical(stack, e4get_int(stack, 0) == 0 ? 1 : 0); }

void e4op_or(e4stack* stack) {
  e4push_logical(stack, e4get_int(stack, 0) != 0 || e4get_int(stack, 1) != 0 ? 1 : 0);
}

void e4op_and(e4stack* stack) {
  e4push_logical(stack, e4get_int(stack, 0) != 0 && e4get_int(stack, 1) != 0 ? 1 : 0);
}

// Arithmetic.

void e4op_add(e4stack* stack) {
  // The operand types are read before e4push_double writes the result. A date plus a number, in
  // either order, is a date: day 2460000 + 7 gives day 2460007 typed 'D'.
  const bool date = e4entry_at(stack, 0)->type == 'D' || e4entry_at(stack, 1)->type == 'D';
  arithmetic(stack, [](double a, double b) { return a + b; });
  set_type(stack, date ? 'D' : 'F');
}

void e4op_subtract(e4stack* stack) {
  // Two dates give a number of days; a date less a number is a date.
  const bool same = e4entry_at(stack, 0)->type == e4entry_at(stack, 1)->type;
  arithmetic(stack, [](double a, double b) { return a - b; });
  // F less F also gives F; only mixed types give D.
  set_type(stack, same ? 'F' : 'D');
}

// Multiply, divide and power set no type; each of their table rows gives F.
void e4op_multiply(e4stack* stack) {
  arithmetic(stack, [](double a, double b) { return a * b; });
}

void e4op_divide(e4stack* stack) {
  arithmetic(stack, [](double a, double b) { return a / b; });
}

void e4op_power(e4stack* stack) {
  arithmetic(stack, [](double a, double b) { return std::pow(a, b); });
}

// Texts.

void e4op_concat(e4stack* stack) {
  // The reserve sizes the top entry to both texts together: "AB " and "CD" give 5 characters.
  e4join_top(stack);
  e4stack_reserve(stack, length_at(stack, 0) + length_at(stack, 1));
}

void e4op_concat_trim(e4stack* stack) {
  const int32_t first = length_at(stack, 0), second = length_at(stack, 1);
  char* text = e4bytes_at(stack, 0);
  int32_t kept = first;
  while (kept > 0 && (text[kept - 1] == ' ' || text[kept - 1] == '\0')) --kept;
  // The second text lies behind the first: moving it down never overlaps
  // what is still to be read.
  std::memmove(text + kept, e4bytes_at(stack, 1), static_cast<size_t>(second));
  // The dropped characters come back as blanks at the end, so the length stays first + second: "AB
  // " - "CD" gives "ABCD  ", 6 characters.
  std::memset(text + kept + second, ' ', static_cast<size_t>(first - kept));
  e4stack_reserve(stack, first + second);
}

// Whether the text of entry 0 occurs in the text of entry 1.
void e4op_contained(e4stack* stack) {
  const char* needle = e4bytes_at(stack, 0);
  const char* text = e4bytes_at(stack, 1);
  const int32_t needle_length = length_at(stack, 0), text_length = length_at(stack, 1);
  // An empty needle is always found. A needle longer than the text makes the loop bound negative,
  // so the answer is false.
  bool found = needle_length == 0;
  for (int32_t at = 0; !found && at <= text_length - needle_length; ++at)
    found = text[at] == needle[0] && std::memcmp(text + at, needle, static_cast<size_t>(needle_length)) == 0;
  e4push_logical(stack, found ? 1 : 0);
}

// Comparisons.

void e4op_compare(e4stack* stack) { e4push_logical(stack, compare_value(stack)); }

void e4op_equal(e4stack* stack) {
  compare_then(stack, [](int32_t v) { return v == 0; });
}

void e4op_greater(e4stack* stack) {
  compare_then(stack, [](int32_t v) { return v > 0; });
}

void e4op_less(e4stack* stack) {
  compare_then(stack, [](int32_t v) { return v < 0; });
}

void e4op_greater_eq(e4stack* stack) {
  compare_then(stack, [](int32_t v) { return v >= 0; });
}

void e4op_less_eq(e4stack* stack) {
  compare_then(stack, [](int32_t v) { return v <= 0; });
}

// Dates.

void e4fn_stod(e4stack* stack) {
  char date[8];
  e4date_chars(date, e4bytes_at(stack, 0), length_at(stack, 0));
  push_date(stack, date);
}

void e4fn_ctod(e4stack* stack) {
  const picture format(stack->context);
  // The parse reads no further than the picture; past the text it sees
  // blanks.
  char text[sizeof format.text];
  const int32_t length = length_at(stack, 0);
  // A longer text is cut so one byte stays free for the NUL.
  const size_t taken = length < static_cast<int32_t>(sizeof text) - 1 ? static_cast<size_t>(length) : sizeof text - 1;
  std::memcpy(text, e4bytes_at(stack, 0), taken);
  text[taken] = '\0';
  char date[8];
  day4parse_picture(date, text, format.text);
  push_date(stack, date);
}

void e4fn_dtos(e4stack* stack) {
  // A 'd' entry needs no conversion: it is retyped as text.
  if (e4entry_at(stack, 0)->type == 'd') {
    set_type(stack, 'C');
    return;
  }
  char date[8];
  // The 'D' day number goes through conv4double_to_long to a whole day before it becomes eight
  // characters.
  day4to_ccyymmdd(date, conv4double_to_long(e4get_double(stack, 0)));
  e4push_bytes(stack, date, sizeof date, 'C');
}

void e4fn_dtoc(e4stack* stack) {
  e4fn_dtos(stack);
  if (failed(stack)) return;
  // The date is copied out first, because the formatting writes over the top entry's bytes, which
  // hold the source text.
  char date[8];
  e4date_chars(date, e4bytes_at(stack, 0), length_at(stack, 0));
  const picture format(stack->context);
  const int length = static_cast<int>(std::strlen(format.text));
  // The formatting writes a NUL behind the text.
  if (e4stack_reserve(stack, length + 1) < 0) return;
  day4format_picture(date, e4bytes_at(stack, 0), format.text);
  // The length leaves out the NUL, so it equals the picture length: a picture MM/DD/YY gives 8.
  e4entry_at(stack, 0)->length = length;
  set_type(stack, 'C');
}

void e4fn_date(e4stack* stack) {
  char today[8];
  day4today(today);
  push_date(stack, today);
}

void e4fn_day(e4stack* stack) { date_part(stack, 6, 2); }

void e4fn_month(e4stack* stack) { date_part(stack, 4, 2); }

void e4fn_year(e4stack* stack) { date_part(stack, 0, 4); }

// Record and table.

void e4fn_del(e4stack* stack) { e4push_bytes(stack, stack->table->record, 1, 'C'); }

void e4fn_deleted(e4stack* stack) { e4push_logical(stack, tbl4is_deleted(stack->table) ? 1 : 0); }

void e4fn_reccount(e4stack* stack) { e4push_double(stack, tbl4record_count(stack->table)); }

void e4fn_recno(e4stack* stack) { e4push_double(stack, tbl4current_record(stack->table)); }

// Other functions.

void e4fn_iif(e4stack* stack) {
  // A nonzero condition picks entry 1 and zero picks entry 2; the result keeps the chosen entry's
  // type.
  const int chosen = e4get_int(stack, 0) != 0 ? 1 : 2;
  // Copied before the push, so its offset, length and type are fixed when e4push_bytes runs.
  const e4entry source = *e4entry_at(stack, chosen);
  e4push_bytes(stack, e4work_buffer + source.offset, source.length, source.type);
}

void e4fn_str(e4stack* stack) {
  const double value = e4get_double(stack, 0);
  const int32_t width = conv4double_to_long(e4get_double(stack, 1));
  const int32_t decimals = conv4double_to_long(e4get_double(stack, 2));
  set_type(stack, 'C');
  // A width of zero or less gives empty text typed C; a failed reserve also returns with the type
  // already set.
  if (e4stack_reserve(stack, width > 0 ? width : 0) < 0 || width <= 0) return;
  conv4double_to_text(value, e4bytes_at(stack, 0), width, decimals);
}

void e4fn_substr(e4stack* stack) {
  const int64_t length = length_at(stack, 0);
  // The start is 1-based and clamped to 0..length. For HELLO with start 2 and count 10, start
  // becomes 1 and count is cut to 4, giving ELLO. A start of 0 or less reads from the beginning.
  int64_t start = static_cast<int64_t>(conv4double_to_long(e4get_double(stack, 1))) - 1;
  if (start < 0) start = 0;
  if (start > length) start = length;
  int64_t count = conv4double_to_long(e4get_double(stack, 2));
  // A negative count, or one past the end, takes the rest of the text; 64-bit values keep length -
  // start from overflowing.
  if (count < 0 || count > length - start) count = length - start;
  char* text = e4bytes_at(stack, 0);
  // memmove, since the kept part moves down over bytes that overlap it.
  std::memmove(text, text + start, static_cast<size_t>(count));
  e4stack_reserve(stack, static_cast<int>(count));
  set_type(stack, 'C');
}

void e4fn_time(e4stack* stack) {
  char now[8];
  day4time_now(now);
  e4push_bytes(stack, now, sizeof now, 'C');
}

void e4fn_upper(e4stack* stack) {
  const int32_t length = length_at(stack, 0);
  // The extra byte holds a NUL so conv4upper stops at the end of the text; the length is set back
  // below to leave it out.
  if (e4stack_reserve(stack, length + 1) < 0) return;
  e4bytes_at(stack, 0)[length] = '\0';
  conv4upper(e4bytes_at(stack, 0));
  e4entry_at(stack, 0)->length = length;
}

void e4fn_val(e4stack* stack) {
  // The whole text of the top entry, by its length, is read as a number.
  e4push_double(stack, conv4text_to_double(e4bytes_at(stack, 0), length_at(stack, 0)));
}
