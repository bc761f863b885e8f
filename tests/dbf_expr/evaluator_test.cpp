/*
 * Tests e4run and its key, text and double adapters on hand-built code run against the fixture's
 * two-record table. Results land in the shared e4work_buffer, so some checks read bytes just past
 * a result, such as its NUL or a second stack entry. Errors go through the recording reporter.
 * Each failing case expects exactly one report with its code, and the same code left in
 * context.error_code.
 */
#include "tests/dbf_expr/expr_fixture.h"
#include <cstring>

#include "tests/support/byte_list.h"

using testsupport::ByteString;

namespace {

// Reads a double at a byte offset of the work buffer. memcpy is used so the read does not depend
// on the offset's alignment.
double DoubleAt(int offset) {
  double value;
  std::memcpy(&value, e4work_buffer + offset, sizeof value);
  return value;
}

}  // namespace

using Evaluator = ExprTable;

TEST_F(Evaluator, TextFieldKeepsItsBlanksAndGetsANul) {
  // Opcode 0 copies the 10-byte text field with its trailing blanks, and a NUL follows in the
  // buffer.
  const RunResult r = Run(CodeWords().Field(0, Name()).End());
  EXPECT_EQ(r.length, 10);
  EXPECT_EQ(r.bytes, "ABC       ");
  EXPECT_EQ(e4work_buffer[10], '\0');
  EXPECT_EQ(r.type, 'C');
}

TEST_F(Evaluator, NumberFieldAsTextGetsItsPoint) {
  // Opcode 5 gives the number field as text, with the stored comma shown as a point.
  const RunResult r = Run(CodeWords().Field(5, Amount()).End());
  EXPECT_EQ(r.length, 8);
  EXPECT_EQ(r.bytes, "  123.45");
  EXPECT_EQ(r.type, 'n');
  // The record itself is not changed.
  EXPECT_EQ(std::string(fld4bytes(Amount()), 8), "  123,45");
}

TEST_F(Evaluator, FieldPushesTakeTheirRowsTypes) {
  struct Case {
    int opcode;
    db4field* field;
    int type;
  };
  // Opcode 2 gives a date as a day number of type 'D', opcode 3 as 8-character text of type 'd',
  // and opcode 4 reads the number field as a double.
  const Case cases[] = {{1, Paid(), 'L'}, {2, Born(), 'D'}, {3, Born(), 'd'}, {4, Amount(), 'F'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opcode);
    EXPECT_EQ(Run(CodeWords().Field(c.opcode, c.field).End()).type, c.type);
  }
  EXPECT_EQ(Run(CodeWords().Field(1, Paid()).End()).Logical(), 1);
  EXPECT_EQ(Run(CodeWords().Field(2, Born()).End()).Number(), 2455908.0);
  EXPECT_EQ(Run(CodeWords().Field(3, Born()).End()).bytes, "20111212");
  // The number field as stored holds a comma: read up to it.
  EXPECT_EQ(Run(CodeWords().Field(4, Amount()).End()).Number(), 123.0);
}

TEST_F(Evaluator, DoublesBeginOnMultiplesOfEight) {
  // Each double takes an 8-byte slot, so the second one sits at offset 8.
  RunResult r = Run(CodeWords().Number(1.5).Number(2.5).End());
  EXPECT_EQ(r.length, 8);
  EXPECT_EQ(r.type, 'F');
  EXPECT_EQ(r.Number(), 1.5);
  EXPECT_EQ(DoubleAt(8), 2.5);

  // The 3-byte text is padded so the next double starts at offset 8, not 3.
  r = Run(CodeWords().Text("abc").Number(2.0).End());
  EXPECT_EQ(r.bytes, "abc");
  EXPECT_EQ(DoubleAt(8), 2.0);
}

TEST_F(Evaluator, EighteenEntriesFitANineteenthOverflows) {
  // 18 pushes fill the stack exactly; End then leaves the bottom entry, the number 0.
  CodeWords eighteen;
  for (int i = 0; i < 18; ++i) eighteen.Number(i);
  EXPECT_EQ(Run(CodeWords(eighteen).End()).Number(), 0.0);
  EXPECT_TRUE(Reports().empty());

  // The nineteenth push reports -440, and the run gives -1.
  const RunResult r = Run(CodeWords(eighteen).Number(18).End());
  EXPECT_EQ(r.length, -1);
  EXPECT_EQ(Reports(), (std::vector<LoggedReport>{{false, -440, {}}}));
  EXPECT_EQ(context.error_code, -440);
}

TEST_F(Evaluator, MissingParametersUnderflow) {
  // multiply needs two parameters but finds only one on the stack.
  EXPECT_EQ(Run(CodeWords().Number(1).Op(row::multiply).End()).length, -1);
  EXPECT_EQ(Reports(), (std::vector<LoggedReport>{{false, -440, {}}}));
  // The pending code and the reports are cleared, because a code left in error_code would stop the
  // next run.
  context.error_code = 0;
  Reports().clear();
  // An end word on an empty stack.
  EXPECT_EQ(Run(CodeWords().End()).length, -1);
  EXPECT_EQ(Reports(), (std::vector<LoggedReport>{{false, -440, {}}}));
}

TEST_F(Evaluator, PendingErrorRunsNothing) {
  // With an error already pending, every runner does nothing and reports nothing: e4run gives -1
  // and leaves result null.
  context.error_code = -70;
  char* result = nullptr;
  // 16 bytes: Number(1) is 4 + 8, and End adds 4.
  db4expr* expression = e4load(table, CodeWords().Number(1).End().data(), 16, 0);
  ASSERT_NE(expression, nullptr);
  EXPECT_EQ(e4run(expression, &result), -1);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(e4true(expression), -1);
  EXPECT_EQ(e4run_double(expression), 0.0);
  EXPECT_TRUE(Reports().empty());
  e4release(expression);
}

// Malformed code is refused with a report, never read past its end.
TEST_F(Evaluator, MalformedCodeIsRefused) {
  // stranger points 100 fields past NAME, outside the table. misaligned points one byte into a
  // field. huge_text claims 1000 bytes of text while only 3 follow.
  const db4field* stranger = Name() + 100;
  const char* misaligned = reinterpret_cast<const char*>(Name()) + 1;
  int32_t huge_text[2] = {6, 1000};
  struct Case {
    const char* what;
    CodeWords code;
    int reported;
  };
  // Opcode 75 is the end row of the table. The expected codes: -480 for an opcode outside the
  // rows, -410 for code that stops mid-word or has no End, -210 for a reference that is not a
  // field of this table, -500 for a text length outside the code, and -460 for a parameter whose
  // type does not match the row.
  const Case cases[] = {
      {"opcode past the table", CodeWords().Op(75).End(), -480},
      {"large opcode", CodeWords().Op(1000000).End(), -480},
      {"no end word", CodeWords().Number(1), -410},
      {"field reference cut", CodeWords().Op(0).Op(0), -410},
      {"field of no table", CodeWords().Field(0, stranger).End(), -210},
      {"field reference inside a field", CodeWords().Field(0, reinterpret_cast<const db4field*>(misaligned)).End(), -210},
      {"null field", CodeWords().Field(4, nullptr).End(), -210},
      {"text past the end", CodeWords().Raw(huge_text, sizeof huge_text).Raw("abc", 3), -500},
      {"negative text length", CodeWords().Op(6).Op(-1).End(), -500},
      {"text length cut", CodeWords().Op(6).Raw("\1", 1), -410},
      {"double cut", CodeWords().Op(7).Op(0), -410},
      {"text where a number belongs", CodeWords().Number(2).Text("a").Op(row::multiply).End(), -460},
      {"date where a text belongs", CodeWords().Field(2, Born()).Op(row::upper).End(), -460},
      {"number text where a text belongs", CodeWords().Field(5, Amount()).Op(row::val).End(), -460},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    context.error_code = 0;
    Reports().clear();
    EXPECT_EQ(Run(c.code).length, -1);
    EXPECT_EQ(Reports(), (std::vector<LoggedReport>{{false, c.reported, {}}}));
    EXPECT_EQ(context.error_code, c.reported);
  }
}

TEST_F(Evaluator, KeyForms) {
  // 123.45: exponent byte 55, 5 digits, digits 1 2 3 4 5.
  const std::string key = ByteString({55, 0x15, 0x12, 0x34, 0x50, 0, 0, 0, 0, 0, 0, 0});
  // e4run_key turns a double into a 12-byte decimal key of type 'N'.
  RunResult r = Run(CodeWords().Number(123.45).End(), e4run_key);
  EXPECT_EQ(r.length, 12);
  EXPECT_EQ(r.type, 'N');
  EXPECT_EQ(r.bytes, key);

  // The number field read as text gives the same key as the double 123.45.
  r = Run(CodeWords().Field(5, Amount()).End(), e4run_key);
  EXPECT_EQ(r.length, 12);
  EXPECT_EQ(r.type, 'N');
  EXPECT_EQ(r.bytes, key);

  // A date read as text becomes an 8-byte day number of type 'D'.
  r = Run(CodeWords().Field(3, Born()).End(), e4run_key);
  EXPECT_EQ(r.length, 8);
  EXPECT_EQ(r.type, 'D');
  EXPECT_EQ(r.Number(), 2455908.0);

  // Texts, logicals and day-number dates come through the key adapter just as e4run gives them.
  for (const CodeWords& same : {CodeWords().Field(0, Name()).End(), CodeWords().Field(1, Paid()).End(),
                                CodeWords().Field(2, Born()).End()}) {
    const RunResult plain = Run(same);
    const RunResult keyed = Run(same, e4run_key);
    EXPECT_EQ(keyed.bytes, plain.bytes);
    EXPECT_EQ(keyed.type, plain.type);
  }
}

// The first run of the process may leave a one-byte result: the key and
// the text forms still need their room.
TEST_F(Evaluator, AdaptersHaveRoomBehindASmallResult) {
  // Opcode 5 on the one-byte logical field gives the text "T", which reads as the number 0. The
  // key still needs all 12 bytes behind that 1-byte result.
  RunResult r = Run(CodeWords().Field(5, Paid()).End(), e4run_key);
  EXPECT_EQ(r.length, 12);
  EXPECT_EQ(r.bytes, ByteString({52, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Freeing the buffer makes this run start from an empty one.
  e4free_work_buffer();
  // The text form keeps 12 significant digits, so this is 19 characters with a NUL at index 19.
  r = Run(CodeWords().Number(-1.23456789012345e-300).End(), e4run_text);
  EXPECT_EQ(r.bytes, "-1.23456789012e-300");
  EXPECT_EQ(r.type, 'n');
  EXPECT_EQ(e4work_buffer[19], '\0');
}

TEST_F(Evaluator, TextForms) {
  RunResult r = Run(CodeWords().Field(2, Born()).End(), e4run_text);
  EXPECT_EQ(r.length, 8);
  EXPECT_EQ(r.bytes, "20111212");
  EXPECT_EQ(r.type, 'd');

  // 1/3 shows 12 significant digits, and large values switch to exponent form.
  r = Run(CodeWords().Number(1.0).Number(3.0).Op(row::divide).End(), e4run_text);
  EXPECT_EQ(r.bytes, "0.333333333333");
  EXPECT_EQ(r.type, 'n');
  EXPECT_EQ(Run(CodeWords().Number(1e20).End(), e4run_text).bytes, "1e+20");
  EXPECT_EQ(Run(CodeWords().Number(1234.5).End(), e4run_text).bytes, "1234.5");

  // CITY is exactly 5 bytes wide, so there are no trailing blanks.
  r = Run(CodeWords().Field(0, City()).End(), e4run_text);
  EXPECT_EQ(r.bytes, "Nitra");
  EXPECT_EQ(r.type, 'C');
}

TEST_F(Evaluator, DoubleForms) {
  auto value = [&](const CodeWords& code) { return With(code, e4run_double); };
  // A text is read as its leading number: blanks are skipped and "xyz" ends it.
  EXPECT_EQ(value(CodeWords().Text("  12.5xyz").End()), 12.5);
  EXPECT_EQ(value(CodeWords().Field(5, Amount()).End()), 123.45);
  EXPECT_EQ(value(CodeWords().Field(3, Born()).End()), 2455908.0);
  EXPECT_EQ(value(CodeWords().Field(2, Born()).End()), 2455908.0);
  EXPECT_EQ(value(CodeWords().Number(-2.5).End()), -2.5);
  // A logical gives 0.0, even PAID's true value.
  EXPECT_EQ(value(CodeWords().Field(1, Paid()).End()), 0.0);
}

TEST_F(Evaluator, TrueNeedsALogical) {
  auto truth = [&](const CodeWords& code) { return With(code, e4true); };
  EXPECT_EQ(truth(CodeWords().Field(1, Paid()).End()), 1);
  EXPECT_EQ(truth(CodeWords().Op(row::false_).End()), 0);
  EXPECT_TRUE(Reports().empty());

  // A text result makes e4true report -950 with the function name and message, and also return
  // that code.
  EXPECT_EQ(truth(CodeWords().Field(0, Name()).End()), -950);
  EXPECT_EQ(context.error_code, -950);
  EXPECT_EQ(Reports(), (std::vector<LoggedReport>{{false, -950, {"e4true()", "Expecting logical result."}}}));
}

TEST_F(Evaluator, SourceAndRelease) {
  const CodeWords code = CodeWords().Number(1).End();
  // The last argument of e4load comes back unchanged from e4source.
  db4expr* expression = e4load(table, code.data(), code.size(), 0xC0DE);
  ASSERT_NE(expression, nullptr);
  EXPECT_EQ(e4source(expression), 0xC0DEu);
  e4release(expression);
  // Releasing null is accepted without a report.
  e4release(nullptr);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Evaluator, ReadsTheRecordBufferAsItStands) {
  const CodeWords code = CodeWords().Field(0, City()).End();
  EXPECT_EQ(Run(code).bytes, "Nitra");
  // After the move, the same code run again sees record 2.
  ASSERT_EQ(tbl4move(table, 1), 0);
  EXPECT_EQ(Run(code).bytes, "Zilin");
  // record is pointed at old_record and 5 bytes are written there. The run reads through
  // table->record as it stands at run time, so it sees "Preso".
  char* kept = table->record;
  table->record = table->old_record;
  std::memcpy(table->record + City()->offset, "Presov"  , 5);
  EXPECT_EQ(Run(code).bytes, "Preso");
  // The record pointer is restored so the table is torn down with its own buffer.
  table->record = kept;
}

// Code may ask for any width: the buffer grows for wide texts, but a width
// past 16 MiB is refused as short memory.
TEST_F(Evaluator, WideResultsGrowTheBufferUpToALimit) {
  // STR with width 100000 and 0 decimals right-aligns the 7 in blanks, with a NUL after it.
  const RunResult wide = Run(CodeWords().Number(7).Number(100000).Number(0).Op(row::str).End());
  ASSERT_EQ(wide.length, 100000);
  EXPECT_EQ(wide.bytes, std::string(99999, ' ') + "7");
  EXPECT_EQ(e4work_buffer[100000], '\0');

  // A width of 1e9 is refused with -920, and the buffer is not grown toward it.
  EXPECT_EQ(Run(CodeWords().Number(7).Number(1e9).Number(0).Op(row::str).End()).length, -1);
  EXPECT_EQ(Reports(), (std::vector<LoggedReport>{{false, -920, {}}}));
  EXPECT_LT(e4work_size, 1000000);
}
