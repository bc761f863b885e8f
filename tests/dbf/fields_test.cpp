/*
 * Exercises the field layer: each test builds a small table, writes values or raw bytes into a
 * field of the record buffer, and checks both the stored text and what the getters read back. The
 * fixture recreates a one-field table for each case, so every case starts from a blank buffer with
 * the table's changed flag cleared. That lets the tests see whether a put marks the record changed
 * and whether a get leaves it alone. A few tests patch field descriptors in the written header to
 * get widths the create call would not make, then reopen the file.
 */
#include "tests/dbf/table_fixture.h"
#include <cstring>

namespace {

// A field of the wanted shape in a one-field table; the record buffer is
// blank and unchanged when it is handed out.
class DbfFields : public DbfTable {
 protected:
  // Closes the previous case's table first. With keep_existing_files at 0 the create replaces the
  // file "f" instead of keeping it. Fields are numbered from 1.
  db4field* Field(char type, int16_t length, int16_t decimals) {
    if (table) tbl4close(table);
    context.keep_existing_files = 0;
    const db4field_info list[] = {{"POLE", type, length, decimals}, {nullptr, 0, 0, 0}};
    table = tbl4create(&context, Path("f").c_str(), list, nullptr);
    EXPECT_NE(table, nullptr);
    // Cleared here so each case can check that a put sets it to 1 and a get leaves it at 0.
    table->changed = 0;
    return tbl4field_at(table, 1);
  }
  // The field bytes carry no terminating nul, so exactly length bytes are taken.
  std::string Text(db4field* field) const { return std::string(fld4bytes(field), static_cast<size_t>(field->length)); }

  db4table* table = nullptr;
};

// Gives the library's day number for a calendar date by going through the same eight-digit
// CCYYMMDD text a date field stores; nine bytes hold the eight digits and the nul.
int32_t DayNumber(int y, int m, int d) {
  char text[9];
  std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
  return day4from_ccyymmdd(text);
}

}  // namespace

TEST_F(DbfFields, PutDoubleAndLong) {
  struct Case {
    char type;
    int16_t length, decimals;
    bool as_long;
    double value;
    const char* text;
  };
  // Numbers are right-aligned and rounded to the field's decimals. A value that does not fit fills
  // the field with '*': 12345.6 at two decimals needs "12345.60", eight characters in a width of
  // six. A long put into a field with decimals gets them too (42 gives " 42.00"). C and D fields
  // take a long as plain right-aligned text, with no date conversion.
  const Case cases[] = {
      {'N', 6, 2, false, 3.14159, "  3.14"},
      {'N', 6, 2, false, -3.14159, " -3.14"},
      {'N', 6, 2, false, 12345.6, "******"},
      {'N', 5, 0, true, -42, "  -42"},
      {'N', 5, 0, true, 123456, "*****"},
      {'N', 6, 2, true, 42, " 42.00"},
      {'F', 8, 3, false, 0.5, "   0.500"},
      {'C', 4, 0, true, 7, "   7"},
      {'D', 8, 0, true, 42, "      42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + " " + std::to_string(c.value));
    db4field* field = Field(c.type, c.length, c.decimals);
    if (c.as_long) {
      fld4put_long(field, static_cast<int32_t>(c.value));
    } else {
      fld4put_double(field, c.value);
    }
    EXPECT_EQ(Text(field), c.text);
    EXPECT_EQ(table->changed, 1);
  }
}

TEST_F(DbfFields, ReadNumbers) {
  struct Case {
    char type;
    int16_t length, decimals;
    const char* text;
    double as_double;
    int32_t as_long;
  };
  // A blank number reads as 0, and a C field reads only its leading digits ("12ab" gives 12). A D
  // field reads as its day number through fld4get_double but as the digits themselves through
  // fld4get_long.
  const Case cases[] = {
      {'N', 6, 2, "  3.14", 3.14, 3},
      {'N', 6, 0, "   -42", -42, -42},
      {'N', 6, 0, "      ", 0, 0},
      {'C', 6, 0, "12ab  ", 12, 12},
      {'D', 8, 0, "20111212", static_cast<double>(DayNumber(2011, 12, 12)), 20111212},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    db4field* field = Field(c.type, c.length, c.decimals);
    // The text is copied without its nul straight into the buffer, so the getters read raw bytes
    // and the changed flag stays as the fixture left it.
    std::memcpy(fld4bytes(field), c.text, std::strlen(c.text));
    EXPECT_DOUBLE_EQ(fld4get_double(field), c.as_double);
    EXPECT_EQ(fld4get_long(field), c.as_long);
    double through = 0;
    // The by-reference getter returns 0 and puts the same value fld4get_double gives into its out
    // parameter.
    EXPECT_EQ(fld4get_double_ref(field, &through), 0);
    EXPECT_DOUBLE_EQ(through, c.as_double);
    EXPECT_EQ(table->changed, 0);
  }
}

TEST_F(DbfFields, Dates) {
  const int32_t day = DayNumber(2011, 12, 12);
  ASSERT_GT(day, 0);
  struct Case {
    const char* what;
    double put;
    const char* text;
    int32_t day_number;
  };
  // A put of a day number writes the date and drops any fraction of a day. Zero or a negative
  // value blanks the field, and a blank date reads back as 0 both ways.
  const Case cases[] = {
      {"whole day", static_cast<double>(day), "20111212", day},
      {"fraction dropped", day + 0.9, "20111212", day},
      {"zero is blank", 0, "        ", 0},
      {"negative is blank", -5, "        ", 0},
  };
  db4field* field = Field('D', 8, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fld4put_double(field, c.put);
    EXPECT_EQ(Text(field), c.text);
    EXPECT_EQ(fld4get_day_or_long(field), c.day_number);
    EXPECT_DOUBLE_EQ(fld4get_double(field), c.day_number);
  }
  fld4put_day_or_long(field, day);
  EXPECT_EQ(Text(field), "20111212");
  // February 31 is no date, so the field reads as -1.
  std::memcpy(fld4bytes(field), "20110231", 8);
  EXPECT_EQ(fld4get_double(field), -1);

  // Through day_or_long a number field gets the number itself.
  db4field* number = Field('N', 8, 0);
  fld4put_day_or_long(number, 12345);
  EXPECT_EQ(Text(number), "   12345");
  EXPECT_EQ(fld4get_day_or_long(number), 12345);
}

// A date field of another width, from a file made elsewhere, never spills
// into its neighbours or past the record.
TEST_F(DbfFields, NarrowDateFieldStaysInItsPlace) {
  // Both fields are made at valid widths, then the header is patched where the dBase layout keeps
  // these values. Bytes 10-11 hold the record length. Field descriptors follow the 32-byte header
  // at 32 bytes each, with the type at offset 11 and the width at offset 16. The record becomes a
  // deletion byte, a four-byte date and a two-byte date.
  const db4field_info list[] = {{"D", 'D', 8, 0}, {"N", 'C', 2, 0}, {nullptr, 0, 0, 0}};
  table = tbl4create(&context, Path("narrow").c_str(), list, nullptr);
  ASSERT_NE(table, nullptr);
  tbl4close(table);
  auto bytes = ReadBytes(Path("NARROW.DBF"));
  bytes[32 + 16] = 4;       // date of width 4
  bytes[10] = 1 + 4 + 2;    // record length
  bytes[64 + 11] = 'D';     // the second field is a date of width 2 at the end
  WriteBytes(Path("NARROW.DBF"), bytes);
  table = tbl4open(&context, Path("narrow").c_str());
  ASSERT_NE(table, nullptr);
  db4field* wide = tbl4field_at(table, 1);
  db4field* last = tbl4field_at(table, 2);
  // Each date put is cut to its field's width: "2011" for the four-byte field and "20" for the
  // two-byte one. The buffer, read up to its nul, is the blank deletion byte followed by those two
  // fields.
  fld4put_double(last, DayNumber(2011, 12, 12));
  fld4put_day_or_long(wide, DayNumber(2011, 12, 12));
  EXPECT_EQ(std::string(tbl4record_buffer(table)), " 201120");
  // "20" is no full date, so it reads as -1.
  EXPECT_EQ(fld4get_day_or_long(last), -1);
}

TEST_F(DbfFields, FieldOfNoWidthTakesNothing) {
  // Other writers leave such fields; the neighbours must stay as they are.
  const db4field_info list[] = {{"A", 'C', 1, 0}, {"Z", 'C', 1, 0}, {"B", 'C', 1, 0}, {nullptr, 0, 0, 0}};
  table = tbl4create(&context, Path("nowidth").c_str(), list, nullptr);
  ASSERT_NE(table, nullptr);
  tbl4close(table);
  auto bytes = ReadBytes(Path("NOWIDTH.DBF"));
  // The second descriptor starts at byte 64. Its width goes to 0, and the record length becomes
  // the deletion byte plus A and B.
  bytes[64 + 16] = 0;  // Z has no width
  bytes[10] = 1 + 1 + 0 + 1;
  WriteBytes(Path("NOWIDTH.DBF"), bytes);
  table = tbl4open(&context, Path("nowidth").c_str());
  ASSERT_NE(table, nullptr);
  db4field* empty = tbl4field_at(table, 2);
  // Every kind of put is tried on the zero-width field, and the record stays as the blank deletion
  // byte plus blank A and B.
  fld4put_char(empty, 'Q');
  fld4put_text(empty, "Q");
  fld4put_long(empty, 7);
  fld4put_double(empty, 7.5);
  EXPECT_EQ(std::string(tbl4record_buffer(table)), "   ");
}

TEST_F(DbfFields, Texts) {
  struct Case {
    const char* put;
    const char* stored;
  };
  // Texts are padded with spaces to the width of 5 or cut to it, and an empty text blanks the
  // field. Each character of the non-ASCII literal is stored as one byte.
  const Case cases[] = {{"ABC", "ABC  "}, {"ABCDEFG", "ABCDE"}, {"", "     "}, {"Čaj", "Čaj  "}};
  db4field* field = Field('C', 5, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.put);
    table->changed = 0;
    fld4put_text(field, c.put);
    EXPECT_EQ(table->changed, 1);
    table->changed = 0;
    // fld4get_text returns a nul-terminated copy and does not mark the record changed.
    EXPECT_STREQ(fld4get_text(field), c.stored);
    EXPECT_EQ(table->changed, 0);
  }
  // Only the first 2 bytes of "XYZ" are taken, and the rest of the field is padded.
  fld4put_text_n(field, "XYZ", 2);
  EXPECT_EQ(Text(field), "XY   ");
  char small[3];
  // fld4copy_text returns the count of bytes it wrote. With room for 3 it writes the first 3 field
  // bytes and no nul; with room for 8 it writes all 5 and a nul.
  EXPECT_EQ(fld4copy_text(field, small, 3), 3);
  EXPECT_EQ(std::string(small, 3), "XY ");
  char large[8];
  EXPECT_EQ(fld4copy_text(field, large, 8), 5);
  EXPECT_STREQ(large, "XY   ");
  fld4put_char(field, 'Q');
  EXPECT_EQ(Text(field), "Q    ");
  fld4bytes(field)[0] = static_cast<char>(0xE8);
  // The byte comes back as a signed char: 0xE8 is 232, and 232 - 256 is -24.
  EXPECT_EQ(fld4get_char(field), -24);
  fld4blank(field);
  EXPECT_EQ(Text(field), "     ");
}

TEST_F(DbfFields, LongTextFieldGivesItsFirst256Characters) {
  db4field* field = Field('C', 300, 0);
  // Fills the field with A to Z repeated, so byte 255 is 'A' + 255 % 26, that is 'A' + 21.
  for (int i = 0; i < 300; ++i) fld4bytes(field)[i] = static_cast<char>('A' + i % 26);
  // fld4get_text gives a longer field only its first 256 bytes. Every call returns the same
  // buffer, fld4text_buffer, so a pointer kept from an earlier call shows the later text.
  const char* first = fld4get_text(field);
  EXPECT_EQ(std::strlen(first), 256u);
  EXPECT_EQ(first[255], 'A' + 255 % 26);
  fld4put_text(field, "KRATKY");
  const char* second = fld4get_text(field);
  EXPECT_EQ(second, first);
  EXPECT_EQ(second, fld4text_buffer);
  EXPECT_EQ(std::strlen(second), 256u);
  // After the put the field is "KRATKY" padded to 300, so the second call gives its first 256
  // bytes, padding included.
  EXPECT_EQ(std::string(second, 7), "KRATKY ");
}

TEST_F(DbfFields, Logical) {
  db4field* field = Field('L', 1, 0);
  // Only T, t, Y and y count as true; anything else, '1' and a blank included, is false.
  const std::pair<char, int> cases[] = {{'T', 1}, {'t', 1}, {'Y', 1}, {'y', 1},
                                        {'F', 0}, {'N', 0}, {' ', 0}, {'1', 0}};
  for (const auto& [c, truth] : cases) {
    fld4bytes(field)[0] = c;
    EXPECT_EQ(fld4is_true(field), truth) << c;
  }
  EXPECT_EQ(fld4width(field), 1);
  EXPECT_EQ(fld4decimals(field), 0);
  EXPECT_EQ(fld4type(field), 'L');
  EXPECT_STREQ(fld4name(field), "POLE");
  EXPECT_EQ(fld4table(field), table);
}

TEST_F(DbfFields, NewRecordClearsMemoReferences) {
  const db4field_info list[] = {{"POZN", 'M', 10, 0}, {nullptr, 0, 0, 0}};
  table = tbl4create(&context, Path("memo").c_str(), list, nullptr);
  ASSERT_NE(table, nullptr);
  fld4put_text(tbl4field_at(table, 1), "xxxxxxxxxx");
  ASSERT_EQ(tbl4new_record(table, 0), 0);
  // tbl4new_record sets the memo reference to a right-aligned 0 over whatever was in the buffer.
  EXPECT_EQ(std::string(fld4bytes(tbl4field_at(table, 1)), 10), "         0");
  ASSERT_EQ(tbl4write_new_record(table), 0);
  EXPECT_EQ(tbl4close(table), 0);
  table = nullptr;
}

// Names compare equal when they differ only in letter case, code page 1250 accented letters
// included. An accented letter does not match its plain one, and a trailing space or a missing
// last character makes the names differ.
TEST(FieldNames, SameButForCaseOfCodePage1250) {
  EXPECT_TRUE(fld4same_name("PER_DPH", "per_dph"));
  EXPECT_TRUE(fld4same_name("čas_ŠTART", "ČAS_štart"));
  EXPECT_TRUE(fld4same_name("", ""));
  EXPECT_FALSE(fld4same_name("CAS", "ČAS"));
  EXPECT_FALSE(fld4same_name("STATUS", "STATUS "));
  EXPECT_FALSE(fld4same_name("N_QF", "N_Q"));
  EXPECT_FALSE(fld4same_name("", "C_TS"));
}
