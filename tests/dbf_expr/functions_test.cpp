// One table of cases per group of the function table; each case is code
// words run against the first record of the small table.
#include "tests/dbf_expr/expr_fixture.h"
#include <cstring>
#include <ctime>
#include <regex>

namespace {

// The expected result: a text for 'C', 'n' and 'd', a number for 'F' and
// 'D', a logical for 'L'.
struct Expected {
  // The type code that e4result_type should report.
  int type;
  std::string text;
  double number = 0;
};

// 'C' cases are checked by bytes; the number is left at 0.
Expected Text(std::string text) { return {'C', std::move(text)}; }
Expected Number(double v) { return {'F', {}, v}; }
Expected Date(double day_number) { return {'D', {}, day_number}; }
// The logical is kept as a double and compared back as an int32_t, so values like -2 survive.
Expected Logical(int v) { return {'L', {}, static_cast<double>(v)}; }

// The code has no End, because Check appends it.
struct Case {
  const char* what;
  CodeWords code;
  Expected expected;
};

// The day number BORN yields, and what stod gives for "20111212".
constexpr double dec_12_2011 = 2455908;

}  // namespace

class Functions : public ExprTable {
 protected:
  // Runs each case with End appended and requires success with no report and the expected type. It
  // then checks by type: logicals are 4 bytes, doubles and dates 8 bytes, and anything else is
  // compared byte for byte and by length.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // A copy, because End appends to the builder and c.code is const.
      const RunResult r = Run(CodeWords(c.code).End());
      // ASSERT ends the whole Check on a failed run, since the remaining checks would have no
      // result to read.
      ASSERT_GE(r.length, 0);
      EXPECT_TRUE(Reports().empty());
      EXPECT_EQ(r.type, c.expected.type);
      switch (c.expected.type) {
        case 'L':
          EXPECT_EQ(r.length, 4);
          EXPECT_EQ(r.Logical(), static_cast<int32_t>(c.expected.number));
          break;
        case 'F':
        case 'D':
          EXPECT_EQ(r.length, 8);
          EXPECT_DOUBLE_EQ(r.Number(), c.expected.number);
          break;
        default:
          EXPECT_EQ(r.bytes, c.expected.text);
          EXPECT_EQ(r.length, static_cast<int>(c.expected.text.size()));
      }
    }
  }
};

// Double arithmetic and date arithmetic: a date plus or minus a number gives a date, and a date
// minus a date gives a count of days (12 minus 1 = 11).
TEST_F(Functions, Arithmetic) {
  // BORN as a day number, used to form the expected dates.
  const double born = dec_12_2011;
  Check({
      {"2 ^ 10", CodeWords().Number(2).Number(10).Op(row::power), Number(1024)},
      {"2 ** 0.5", CodeWords().Number(4).Number(0.5).Op(row::power2), Number(2)},
      {"7 * 6", CodeWords().Number(7).Number(6).Op(row::multiply), Number(42)},
      {"7 / 2", CodeWords().Number(7).Number(2).Op(row::divide), Number(3.5)},
      {"5 + 2.5", CodeWords().Number(5).Number(2.5).Op(row::add_ff), Number(7.5)},
      {"5 - 7.5", CodeWords().Number(5).Number(7.5).Op(row::sub_ff), Number(-2.5)},
      {"number + date", CodeWords().Number(10).Field(2, Born()).Op(row::add_fd), Date(born + 10)},
      {"date + number", CodeWords().Field(2, Born()).Number(10).Op(row::add_df), Date(born + 10)},
      {"date - date",
       CodeWords().Field(2, Born()).Text("20111201").Op(row::stod).Op(row::sub_dd), Number(11)},
      {"date - number", CodeWords().Field(2, Born()).Number(8).Op(row::sub_df), Date(born - 8)},
      {"field number + 1", CodeWords().Field(4, Amount()).Number(1).Op(row::add_ff), Number(124)},
      {"nested", CodeWords().Number(1).Number(2).Number(3).Op(row::multiply).Op(row::add_ff), Number(7)},
  });
}

// Every comparison row: texts, doubles, dates and logicals.
TEST_F(Functions, Comparisons) {
  auto two_texts = [](const char* a, const char* b, int32_t op) { return CodeWords().Text(a).Text(b).Op(op); };
  auto two_numbers = [](double a, double b, int32_t op) { return CodeWords().Number(a).Number(b).Op(op); };
  // "=" and ">" compare the left text only over the right one's length, so ABC = AB holds and ABC
  // > AB does not, while AB against ABC counts as lower. Bytes compare unsigned. "#" gives the
  // difference 'A' - 'C' = -2, and "<>" on numbers gives -1 or 1, both nonzero and so true.
  Check({
      {"ABC = AB", two_texts("ABC", "AB", row::eq_c), Logical(1)},
      {"AB = ABC", two_texts("AB", "ABC", row::eq_c), Logical(0)},
      {"AB < ABC", two_texts("AB", "ABC", row::lt_c), Logical(1)},
      {"ABC > AB", two_texts("ABC", "AB", row::gt_c), Logical(0)},
      {"B > A", two_texts("B", "A", row::gt_c), Logical(1)},
      {"A >= A", two_texts("A", "A", row::ge_c), Logical(1)},
      {"B <= A", two_texts("B", "A", row::le_c), Logical(0)},
      {"bytes unsigned", two_texts("\xE1", "a", row::gt_c), Logical(1)},
      {"A # C gives the difference", two_texts("A", "C", row::hash), Logical(-2)},
      {"AB <> AB", two_texts("AB", "AB", row::ne_c), Logical(0)},
      {"1 = 1", two_numbers(1, 1, row::eq_f), Logical(1)},
      {"2 > 1", two_numbers(2, 1, row::gt_f), Logical(1)},
      {"2 <= 1", two_numbers(2, 1, row::le_f), Logical(0)},
      {"1 >= 2", two_numbers(1, 2, row::ge_f), Logical(0)},
      {"1 < 2", two_numbers(1, 2, row::lt_f), Logical(1)},
      {"1 <> 2", two_numbers(1, 2, row::ne_f), Logical(-1)},
      {"2 <> 1", two_numbers(2, 1, row::ne_f), Logical(1)},
      {"date < date", CodeWords().Text("20111201").Op(row::stod).Field(2, Born()).Op(row::lt_d), Logical(1)},
      {"date = date", CodeWords().Field(2, Born()).Field(2, Born()).Op(row::eq_d), Logical(1)},
      {"date >= date", CodeWords().Text("20111201").Op(row::stod).Field(2, Born()).Op(row::ge_d), Logical(0)},
      {"date > date", CodeWords().Field(2, Born()).Text("20111201").Op(row::stod).Op(row::gt_d), Logical(1)},
      {"date <= date", CodeWords().Field(2, Born()).Field(2, Born()).Op(row::le_d), Logical(1)},
      {"date <> date", CodeWords().Field(2, Born()).Text("20111201").Op(row::stod).Op(row::ne_d), Logical(1)},
      {".T. = .F.", CodeWords().Op(row::true_).Op(row::false_).Op(row::eq_l), Logical(0)},
      {".T. = field T", CodeWords().Op(row::true_).Field(1, Paid()).Op(row::eq_l), Logical(1)},
      {".T. <> .T.", CodeWords().Op(row::true_).Op(row::true_).Op(row::ne_l), Logical(0)},
      {".F. <> .T.", CodeWords().Op(row::false_).Op(row::true_).Op(row::ne_l), Logical(1)},
  });
}

// Text operators and text functions, including clamping of out-of-range SUBSTR arguments and STR
// widths.
TEST_F(Functions, Texts) {
  // Builds SUBSTR code with a double start and count on a text literal.
  auto substr = [](const char* text, double start, double count) {
    return CodeWords().Text(text).Number(start).Number(count).Op(row::substr);
  };
  // "-" moves the left text's trailing blanks and NULs after the right one and pads them with
  // blanks: "AB   " - "CD" keeps length 7 as "ABCD   ". The empty text is contained in any text. A
  // SUBSTR start below 1 counts from 1 without shortening the count, a negative count takes the
  // rest, and huge values clamp. STR fills the width with '*' when the number does not fit, and
  // gives an empty text for a width of 0 or below. IIF picks the second or third parameter by the
  // first.
  Check({
      {"AB + CD", CodeWords().Text("AB").Text("CD").Op(row::concat), Text("ABCD")},
      {"field + DTOC(date field)",
       CodeWords().Field(0, Name()).Field(2, Born()).Op(row::dtoc).Op(row::concat), Text("ABC       12/12/11")},
      {"AB and blanks - CD", CodeWords().Text("AB   ").Text("CD").Op(row::concat_trim), Text("ABCD   ")},
      {"- drops trailing NULs too", CodeWords().Text(std::string_view("A \0", 3)).Text("B").Op(row::concat_trim),
       Text("AB  ")},
      {"field - field", CodeWords().Field(0, Name()).Field(0, City()).Op(row::concat_trim),
       Text("ABCNitra       ")},
      {"empty $ text", CodeWords().Text("").Text("ABC").Op(row::contained), Logical(1)},
      {"empty $ empty", CodeWords().Text("").Text("").Op(row::contained), Logical(1)},
      {"BC $ ABC", CodeWords().Text("BC").Text("ABC").Op(row::contained), Logical(1)},
      {"BD $ ABC", CodeWords().Text("BD").Text("ABC").Op(row::contained), Logical(0)},
      {"longer $ shorter", CodeWords().Text("ABCD").Text("ABC").Op(row::contained), Logical(0)},
      {"SUBSTR from 1", substr("ABCDEF", 1, 3), Text("ABC")},
      {"SUBSTR from 0", substr("ABCDEF", 0, 3), Text("ABC")},
      {"SUBSTR from -5", substr("ABCDEF", -5, 2), Text("AB")},
      {"SUBSTR middle", substr("ABCDEF", 2, 3), Text("BCD")},
      {"SUBSTR past the end", substr("ABCDEF", 5, 10), Text("EF")},
      {"SUBSTR negative count", substr("ABCDEF", 3, -1), Text("CDEF")},
      {"SUBSTR start beyond", substr("ABCDEF", 7, 2), Text("")},
      {"SUBSTR huge start", substr("ABCDEF", -1e300, 1e300), Text("ABCDEF")},
      {"UPPER", CodeWords().Text("abc1").Op(row::upper), Text("ABC1")},
      {"UPPER accented", CodeWords().Text("čaj žltý").Op(row::upper), Text("ČAJ ŽLTÝ")},
      {"UPPER stops at a NUL", CodeWords().Text(std::string_view("a\0b", 3)).Op(row::upper),
       Text(std::string("A\0b", 3))},
      {"UPPER field", CodeWords().Field(0, Name()).Op(row::upper), Text("ABC       ")},
      {"STR", CodeWords().Number(3.14159).Number(6).Number(2).Op(row::str), Text("  3.14")},
      {"STR no room", CodeWords().Number(-0.5).Number(3).Number(2).Op(row::str), Text("***")},
      {"STR width 0", CodeWords().Number(42).Number(0).Number(0).Op(row::str), Text("")},
      {"STR negative width", CodeWords().Number(42).Number(-3).Number(0).Op(row::str), Text("")},
      {"STR field", CodeWords().Field(4, Amount()).Number(5).Number(0).Op(row::str), Text("  123")},
      {"VAL", CodeWords().Text("  12.5xyz").Op(row::val), Number(12.5)},
      {"VAL nothing readable", CodeWords().Text("abc").Op(row::val), Number(0)},
      {"IIF true text", CodeWords().Op(row::true_).Text("AB").Text("XYZ").Op(row::iif_c), Text("AB")},
      {"IIF false text", CodeWords().Op(row::false_).Text("AB").Text("XYZ").Op(row::iif_c), Text("XYZ")},
      {"IIF false number", CodeWords().Op(row::false_).Number(1.5).Number(2.5).Op(row::iif_f), Number(2.5)},
      {"IIF true logical", CodeWords().Op(row::true_).Op(row::false_).Op(row::true_).Op(row::iif_l),
       Logical(0)},
      {"IIF false date",
       CodeWords().Field(1, Paid()).Op(row::not_).Text("20000101").Op(row::stod).Field(2, Born()).Op(row::iif_d),
       Date(dec_12_2011)},
  });
}

// Date conversions, both from day numbers ('D') and from 8-character date texts ('d').
TEST_F(Functions, Dates) {
  // Opcode 3 pushes BORN as text, the form the rows ending in _d_text take.
  CodeWords born_text = CodeWords().Field(3, Born());
  // stod gives 0 for a blank date and -1 for an invalid or short one, and reads only 8 characters.
  // With the default picture, CTOD reads "12/12/11" 36525 days, a hundred years, before BORN.
  // Dropping the year puts the date 4017 days earlier still. PAID read as a 1-byte date text gives
  // year 0.
  Check({
      {"STOD", CodeWords().Text("20111212").Op(row::stod), Date(dec_12_2011)},
      {"STOD blank", CodeWords().Text("        ").Op(row::stod), Date(0)},
      {"STOD invalid", CodeWords().Text("20110231").Op(row::stod), Date(-1)},
      {"STOD reads 8 of a longer text", CodeWords().Text("20111212xyz").Op(row::stod), Date(dec_12_2011)},
      {"STOD of a short text", CodeWords().Text("2011").Op(row::stod), Date(-1)},
      {"DTOS", CodeWords().Field(2, Born()).Op(row::dtos), Text("20111212")},
      {"DTOS of 0", CodeWords().Text("        ").Op(row::stod).Op(row::dtos), Text("        ")},
      {"DTOS of text", CodeWords(born_text).Op(row::dtos_d_text), Text("20111212")},
      {"CTOD", CodeWords().Text("12/12/11").Op(row::ctod), Date(2419383)},
      {"CTOD short", CodeWords().Text("12/12").Op(row::ctod), Date(2415366)},
      {"CTOD nothing", CodeWords().Text("").Op(row::ctod), Date(0)},
      {"DTOC", CodeWords().Field(2, Born()).Op(row::dtoc), Text("12/12/11")},
      {"DTOC of text", CodeWords(born_text).Op(row::dtoc_d_text), Text("12/12/11")},
      {"DAY", CodeWords().Field(2, Born()).Op(row::day), Number(12)},
      {"DAY of text", CodeWords(born_text).Op(row::day_d_text), Number(12)},
      {"MONTH", CodeWords().Text("20110305").Op(row::stod).Op(row::month), Number(3)},
      {"MONTH of text", CodeWords(born_text).Op(row::month_d_text), Number(12)},
      {"YEAR", CodeWords().Field(2, Born()).Op(row::year), Number(2011)},
      {"YEAR of text", CodeWords(born_text).Op(row::year_d_text), Number(2011)},
      {"YEAR of a short text", CodeWords().Field(3, Paid()).Op(row::year_d_text), Number(0)},
  });
}

// CTOD and DTOC follow context.date_picture; a CCYY picture keeps four-digit years.
TEST_F(Functions, DatesByTheContextsPicture) {
  std::strcpy(context.date_picture, "DD.MM.CCYY");
  Check({
      {"CTOD", CodeWords().Text("12.12.2011").Op(row::ctod), Date(dec_12_2011)},
      {"DTOC", CodeWords().Field(2, Born()).Op(row::dtoc), Text("12.12.2011")},
  });
  // A picture that fills all of its place.
  std::memset(context.date_picture, 'M', sizeof context.date_picture);
  // The expected result is the month name, a NUL and 10 blanks, 19 bytes in all.
  Check({{"DTOC month name", CodeWords().Field(2, Born()).Op(row::dtoc), Text(std::string("December\0", 9) + std::string(10, ' '))}});
}

// DATE is checked against today's local date from std::time, converted by day4from_ccyymmdd. TIME
// is checked only against the HH:MM:SS pattern.
TEST_F(Functions, TodayAndNow) {
  char today[9] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(today, sizeof today, "%Y%m%d", &local);
  const RunResult date = Run(CodeWords().Op(row::date).End());
  EXPECT_EQ(date.type, 'D');
  EXPECT_EQ(date.Number(), day4from_ccyymmdd(today));

  const RunResult time = Run(CodeWords().Op(row::time).End());
  EXPECT_EQ(time.type, 'C');
  // The seconds may read up to 69, so a leap second also matches.
  EXPECT_TRUE(std::regex_match(time.bytes, std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]"))) << time.bytes;
}

// RECCOUNT and RECNO are doubles. DEL gives a blank or "*", and DELETED the matching logical.
TEST_F(Functions, RecordAndTable) {
  Check({
      {"RECCOUNT", CodeWords().Op(row::reccount), Number(2)},
      {"RECNO", CodeWords().Op(row::recno), Number(1)},
      {"DEL", CodeWords().Op(row::del), Text(" ")},
      {"DELETED", CodeWords().Op(row::deleted), Logical(0)},
  });
  // The current record 1 is marked; moving away and back reads it again, so the checks see the
  // stored mark.
  tbl4mark_deleted(table);
  ASSERT_EQ(tbl4move(table, 1), 0);
  ASSERT_EQ(tbl4move(table, -1), 0);
  Check({
      {"RECNO", CodeWords().Op(row::recno), Number(1)},
      {"DEL", CodeWords().Op(row::del), Text("*")},
      {"DELETED", CodeWords().Op(row::deleted), Logical(1)},
  });
}

// Logical operators, where any nonzero value, such as a text difference, counts as true.
TEST_F(Functions, Logical) {
  // Builds two pushes of constant rows and then the operator.
  auto two = [](int32_t a, int32_t b, int32_t op) { return CodeWords().Op(a).Op(b).Op(op); };
  Check({
      {".T.", CodeWords().Op(row::true_), Logical(1)},
      {".T. second spelling", CodeWords().Op(row::true_ + 1), Logical(1)},
      {".F.", CodeWords().Op(row::false_), Logical(0)},
      {".F. second spelling", CodeWords().Op(row::false_ + 1), Logical(0)},
      {".NOT. .T.", CodeWords().Op(row::true_).Op(row::not_), Logical(0)},
      {".NOT. .F.", CodeWords().Op(row::false_).Op(row::not_), Logical(1)},
      {".NOT. a difference", CodeWords().Text("A").Text("C").Op(row::hash).Op(row::not_), Logical(0)},
      {".T. .OR. .F.", two(row::true_, row::false_, row::or_), Logical(1)},
      {".F. .OR. .F.", two(row::false_, row::false_, row::or_), Logical(0)},
      {".T. .AND. .F.", two(row::true_, row::false_, row::and_), Logical(0)},
      {".T. .AND. .T.", two(row::true_, row::true_, row::and_), Logical(1)},
      {"difference .AND. .T.", CodeWords().Text("A").Text("C").Op(row::hash).Op(row::true_).Op(row::and_),
       Logical(1)},
  });
}

// Pins every row of e4function_table: code, name, function, priority, result type and parameter
// types.
TEST_F(Functions, TableRows) {
  // Row 75 ends the table with code -1, which is why opcode 75 is refused.
  EXPECT_EQ(e4function_table[75].code, -1);
  struct RowCase {
    int row, code, name_length;
    const char* name;
    e4function function;
    int priority, result, count, p1, p2, p3;
  };
  // Every row, as the language defines it.
  const RowCase rows[] = {
      {0, 0, 0, "", nullptr, 0, 'C', 0, 0, 0, 0},
      {1, 1, 0, "", nullptr, 0, 'L', 0, 0, 0, 0},
      {2, 2, 0, "", nullptr, 0, 'D', 0, 0, 0, 0},
      {3, 3, 0, "", nullptr, 0, 'd', 0, 0, 0, 0},
      {4, 4, 0, "", nullptr, 0, 'F', 0, 0, 0, 0},
      {5, 5, 0, "", nullptr, 0, 'n', 0, 0, 0, 0},
      {6, 6, 0, "", nullptr, 0, 'C', 0, 0, 0, 0},
      {7, 7, 0, "", nullptr, 0, 'F', 0, 0, 0, 0},
      {8, 8, 6, ".TRUE.", e4fn_true, 0, 'L', 0, 0, 0, 0},
      {9, 8, 3, ".T.", e4fn_true, 0, 'L', 0, 0, 0, 0},
      {10, 10, 7, ".FALSE.", e4fn_false, 0, 'L', 0, 0, 0, 0},
      {11, 10, 3, ".F.", e4fn_false, 0, 'L', 0, 0, 0, 0},
      {12, 12, 5, ".NOT.", e4op_not, 5, 'L', 1, 'L', 0, 0},
      {13, 17, 1, "^", e4op_power, 9, 'F', 2, 'F', 'F', 0},
      {14, 17, 2, "**", e4op_power, 9, 'F', 2, 'F', 'F', 0},
      {15, 19, 1, "#", e4op_compare, 6, 'L', 2, 'C', 'C', 0},
      {16, 19, 2, "<>", e4op_compare, 6, 'L', 2, 'C', 'C', 0},
      {17, 19, 2, "<>", e4op_compare, 6, 'L', 2, 'F', 'F', 0},
      {18, 19, 2, "<>", e4op_compare, 6, 'L', 2, 'D', 'D', 0},
      {19, 19, 2, "<>", e4op_compare, 6, 'L', 2, 'L', 'L', 0},
      {20, 21, 2, ">=", e4op_greater_eq, 6, 'L', 2, 'C', 'C', 0},
      {21, 21, 2, ">=", e4op_greater_eq, 6, 'L', 2, 'F', 'F', 0},
      {22, 21, 2, ">=", e4op_greater_eq, 6, 'L', 2, 'D', 'D', 0},
      {23, 23, 2, "<=", e4op_less_eq, 6, 'L', 2, 'C', 'C', 0},
      {24, 23, 2, "<=", e4op_less_eq, 6, 'L', 2, 'F', 'F', 0},
      {25, 23, 2, "<=", e4op_less_eq, 6, 'L', 2, 'D', 'D', 0},
      {26, 25, 1, "+", e4op_add, 7, 'F', 2, 'F', 'F', 0},
      {27, 25, 1, "+", e4op_add, 7, 'D', 2, 'F', 'D', 0},
      {28, 25, 1, "+", e4op_add, 7, 'D', 2, 'D', 'F', 0},
      {29, 25, 1, "+", e4op_concat, 7, 'C', 2, 'C', 'C', 0},
      {30, 30, 1, "-", e4op_subtract, 7, 'F', 2, 'F', 'F', 0},
      {31, 30, 1, "-", e4op_subtract, 7, 'F', 2, 'D', 'D', 0},
      {32, 30, 1, "-", e4op_subtract, 7, 'D', 2, 'D', 'F', 0},
      {33, 30, 1, "-", e4op_concat_trim, 7, 'C', 2, 'C', 'C', 0},
      {34, 40, 1, "*", e4op_multiply, 8, 'F', 2, 'F', 'F', 0},
      {35, 50, 1, "/", e4op_divide, 8, 'F', 2, 'F', 'F', 0},
      {36, 70, 1, "$", e4op_contained, 6, 'L', 2, 'C', 'C', 0},
      {37, 80, 1, "=", e4op_equal, 6, 'L', 2, 'C', 'C', 0},
      {38, 80, 1, "=", e4op_equal, 6, 'L', 2, 'F', 'F', 0},
      {39, 80, 1, "=", e4op_equal, 6, 'L', 2, 'D', 'D', 0},
      {40, 80, 1, "=", e4op_equal, 6, 'L', 2, 'L', 'L', 0},
      {41, 100, 1, ">", e4op_greater, 6, 'L', 2, 'C', 'C', 0},
      {42, 100, 1, ">", e4op_greater, 6, 'L', 2, 'F', 'F', 0},
      {43, 100, 1, ">", e4op_greater, 6, 'L', 2, 'D', 'D', 0},
      {44, 110, 1, "<", e4op_less, 6, 'L', 2, 'C', 'C', 0},
      {45, 110, 1, "<", e4op_less, 6, 'L', 2, 'F', 'F', 0},
      {46, 110, 1, "<", e4op_less, 6, 'L', 2, 'D', 'D', 0},
      {47, 150, 4, ".OR.", e4op_or, 3, 'L', 2, 'L', 'L', 0},
      {48, 160, 5, ".AND.", e4op_and, 4, 'L', 2, 'L', 'L', 0},
      {49, 170, 4, "STOD", e4fn_stod, 0, 'D', 1, 'C', 0, 0},
      {50, 175, 4, "CTOD", e4fn_ctod, 0, 'D', 1, 'C', 0, 0},
      {51, 180, 4, "DTOS", e4fn_dtos, 0, 'C', 1, 'd', 0, 0},
      {52, 180, 4, "DTOS", e4fn_dtos, 0, 'C', 1, 'D', 0, 0},
      {53, 185, 4, "DTOC", e4fn_dtoc, 0, 'C', 1, 'd', 0, 0},
      {54, 185, 4, "DTOC", e4fn_dtoc, 0, 'C', 1, 'D', 0, 0},
      {55, 190, 4, "DATE", e4fn_date, 0, 'D', 0, 0, 0, 0},
      {56, 194, 3, "DAY", e4fn_day, 0, 'F', 1, 'D', 0, 0},
      {57, 194, 3, "DAY", e4fn_day, 0, 'F', 1, 'd', 0, 0},
      {58, 196, 5, "MONTH", e4fn_month, 0, 'F', 1, 'D', 0, 0},
      {59, 196, 5, "MONTH", e4fn_month, 0, 'F', 1, 'd', 0, 0},
      {60, 198, 4, "YEAR", e4fn_year, 0, 'F', 1, 'D', 0, 0},
      {61, 198, 4, "YEAR", e4fn_year, 0, 'F', 1, 'd', 0, 0},
      {62, 200, 7, "DELETED", e4fn_deleted, 0, 'L', 0, 0, 0, 0},
      {63, 210, 3, "DEL", e4fn_del, 0, 'C', 0, 0, 0, 0},
      {64, 220, 3, "IIF", e4fn_iif, 0, 'C', 3, 'L', 'C', 'C'},
      {65, 220, 3, "IIF", e4fn_iif, 0, 'F', 3, 'L', 'F', 'F'},
      {66, 220, 3, "IIF", e4fn_iif, 0, 'L', 3, 'L', 'L', 'L'},
      {67, 220, 3, "IIF", e4fn_iif, 0, 'D', 3, 'L', 'D', 'D'},
      {68, 230, 8, "RECCOUNT", e4fn_reccount, 0, 'F', 0, 0, 0, 0},
      {69, 240, 5, "RECNO", e4fn_recno, 0, 'F', 0, 0, 0, 0},
      {70, 250, 3, "STR", e4fn_str, 0, 'C', 3, 'F', 'F', 'F'},
      {71, 260, 6, "SUBSTR", e4fn_substr, 0, 'C', 3, 'C', 'F', 'F'},
      {72, 270, 4, "TIME", e4fn_time, 0, 'C', 0, 0, 0, 0},
      {73, 280, 5, "UPPER", e4fn_upper, 0, 'C', 1, 'C', 0, 0},
      {74, 290, 3, "VAL", e4fn_val, 0, 'F', 1, 'C', 0, 0},
      {75, -1, 0, "", nullptr, 0, 0, 0, 0, 0, 0},
  };
  for (const RowCase& r : rows) {
    SCOPED_TRACE(r.row);
    const db4function_row& t = e4function_table[r.row];
    EXPECT_EQ(t.code, r.code);
    EXPECT_EQ(t.name_length, r.name_length);
    // The table's name is compared over all 12 bytes, so every byte after the name must be NUL.
    char name[12] = {};  // NUL-filled behind the name
    std::memcpy(name, r.name, std::strlen(r.name));
    EXPECT_EQ(std::memcmp(t.name, name, sizeof name), 0);
    EXPECT_EQ(t.function, r.function);
    EXPECT_EQ(t.priority, r.priority);
    EXPECT_EQ(t.result_type, r.result);
    EXPECT_EQ(t.parameter_count, r.count);
    EXPECT_EQ(t.parameter_types[0], r.p1);
    EXPECT_EQ(t.parameter_types[1], r.p2);
    EXPECT_EQ(t.parameter_types[2], r.p3);
  }
}
