// Register record texts to table records and back, the frames of a record
// and the rescaling of quantities.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dbf/close4.h"
#include "dbf/field4.h"
#include "dbf/mem4.h"
#include "dbf/record4.h"
#include "frame/table_context.h"
#include "quarnel/job_request.h"
#include "quarnel/job_state.h"
#include "quarnel/link_state.h"
#include "quarnel/records/job_layouts.h"
#include "quarnel/records/job_table_open.h"
#include "quarnel/records/record_mapping.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"
#include "tests/support/job_tables.h"
#include "tests/support/temp_dir.h"

namespace {

using Values = std::vector<std::pair<const char*, double>>;

class Mapping : public ::testing::Test {
 protected:
  void SetUp() override {
    // ResetJobState runs in both SetUp and TearDown, so each test starts from the state it sets,
    // whatever the previous test left, and leaves that state behind it.
    ResetJobState();
    testsupport::NoErrorFile(Settings);
    testsupport::OpenJobTables(false);
    // Version 20 is the register version most tests expect; SoldQuantityWithTheDepartmentsDecimals
    // sets 19 to get the shorter quantity field, and VatLevelOfADepartmentOnAnOlderRegister sets
    // it for a department record without N_QF.
    DeviceVersion = 20;
    // The tests read these rates through the VAT level in the first two places of STATUS. Level 08
    // gives 20, 04 gives 10 and 02 gives 0, while a rate of -1 goes with level 00. A rate not in
    // the list, such as 5, gets no level at all.
    TaxRates = {20, 10, 0, 0, -1};
    Setting("CODEPAGE").value = 0;
    Setting("PLUSALE").value = 0;
  }

  void TearDown() override {
    testsupport::CloseJobTables();
    ResetJobState();
  }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // The job's read table, made from its layout.
  db4table* ReadTable(char letter, int priceDecimals = 2, int flagsAnd = 0) {
    // TableArgument points into the local path string only while OpenJobTable runs. It is cleared
    // again before path is destroyed, so the global never keeps a pointer to freed text.
    TableArgument = nullptr;
    const std::string path = Path("JOB");
    TableArgument = path.c_str();
    // '0' opens the job's read layout, while WriteTable selects '1'. priceDecimals and flagsAnd
    // pass straight through; for 'c' and 'X', flagsAnd decides how many decimals a quantity has.
    db4table* table = OpenJobTable(&TableContext, letter, '0', priceDecimals, flagsAnd);
    TableArgument = nullptr;
    return table;
  }

  // A table of the given columns for a write of `letter`; CurrentLayout is
  // the job's.
  db4table* WriteTable(char letter, const std::vector<db4field_info>& columns, int priceDecimals = 2,
                       int flagsAnd = 0) {
    // The columns are copied so that the null-named entry marking the end of the list can be
    // appended without changing the caller's vector.
    std::vector<db4field_info> list = columns;
    list.push_back({nullptr, 0, 0, 0});
    // The table is created from the test's own columns, not from the layout. Only then is the
    // job's write layout selected, so the tests can check how BuildDeviceRecord copes when the
    // table lacks layout fields or holds them in other shapes.
    db4table* table = tbl4create(&TableContext, Path("OWN").c_str(), list.data(), nullptr);
    SelectJobLayout(letter, '1', priceDecimals, flagsAnd);
    return table;
  }

  // Blanking first leaves every column the test does not name blank. The numbers are put before
  // the texts, so a text given for a column also named in numbers replaces the number.
  static void Append(db4table* table, const Values& numbers,
                     const std::vector<std::pair<const char*, const char*>>& texts = {}) {
    ASSERT_EQ(tbl4new_record(table, 0), 0);
    tbl4blank_record(table);
    for (const auto& [name, value] : numbers) fld4put_double(tbl4field_by_name(table, name), value);
    for (const auto& [name, text] : texts) fld4put_text(tbl4field_by_name(table, name), text);
    ASSERT_EQ(tbl4write_new_record(table), 0);
  }

  // The raw bytes of the current record's field, as wide as the field and with no terminator, so
  // leading zeros, blanks and padding all show in the comparison.
  static std::string Text(db4table* table, const char* name) {
    db4field* field = tbl4field_by_name(table, name);
    return std::string(fld4bytes(field), static_cast<size_t>(fld4width(field)));
  }

  testsupport::TempDir temp_{"quarnel-mapping"};
  std::filesystem::path dir_{temp_.Path()};
};

// A 'U' record with price decimals 2: N_MOD, EAN_KOD, NAZOV (12 characters
// as hex, both cases), C_TS, PC_S_DPH, N_HLT, STATUS, N_GRP, N_GRP2.
const std::string ItemFields[] = {
    "1",
    "0000000001203",
    "4D6c69656b6f202020202020",
    "05",
    "00001250",
    "00",
    "040000",
    "03",
    "0007",
};

// Concatenates ItemFields[from, to), a half-open range. For example, Join(0, 5) is N_MOD through
// PC_S_DPH, and Join(5, 9) is the rest.
std::string Join(size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to; ++i) text += ItemFields[i];
  return text;
}

TEST_F(Mapping, ItemRecordFillsOneTableRecord) {
  db4table* table = ReadTable('U');
  ASSERT_NE(table, nullptr);
  const std::string text = Join(0, 9);
  // 62 characters: the text of NAZOV takes 24 hex digits for its 12 characters, and the price
  // takes 8 digits.
  ASSERT_EQ(text.size(), 1u + 13 + 24 + 2 + 8 + 2 + 6 + 2 + 4);
  // A return of 0 means the text was accepted. The price 00001250 with 2 price decimals becomes
  // 000012.50, and STATUS level 04 fills PER_DPH with TaxRates[1].
  EXPECT_EQ(StoreDeviceRecord(table, text.c_str(), 'U', 2, 0), 0);
  ASSERT_EQ(tbl4record_count(table), 1);
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_EQ(Text(table, "N_MOD"), "1");
  EXPECT_EQ(Text(table, "EAN_KOD"), "0000000001203");
  EXPECT_EQ(Text(table, "NAZOV"), "Mlieko      ");
  EXPECT_EQ(Text(table, "C_TS"), "05");
  EXPECT_EQ(Text(table, "PC_S_DPH"), "000012.50");
  EXPECT_EQ(Text(table, "STATUS"), "040000");
  EXPECT_EQ(Text(table, "PER_DPH"), "10.0");  // the second rate
  EXPECT_EQ(Text(table, "N_GRP"), "03");
  EXPECT_EQ(Text(table, "N_GRP2"), "0007");
}

// A STATUS of 000000 carries no VAT level, so PER_DPH gets -1.0. The second record, with level 08,
// gets TaxRates[0], which is 20.0.
TEST_F(Mapping, StatusWithoutLevelGivesNoRate) {
  db4table* table = ReadTable('U');
  ASSERT_NE(table, nullptr);
  std::string text = Join(0, 6) + "000000" + Join(7, 9);
  EXPECT_EQ(StoreDeviceRecord(table, text.c_str(), 'U', 2, 0), 0);
  text = Join(0, 6) + "080000" + Join(7, 9);
  EXPECT_EQ(StoreDeviceRecord(table, text.c_str(), 'U', 2, 0), 0);
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_EQ(Text(table, "PER_DPH"), "-1.0");
  ASSERT_EQ(tbl4read_record(table, 2), 0);
  EXPECT_EQ(Text(table, "PER_DPH"), "20.0");
}

TEST_F(Mapping, RecordSpreadOverTwoFrames) {
  db4table* table = ReadTable('U');
  ASSERT_NE(table, nullptr);
  // Split after the fifth field.
  EXPECT_EQ(StoreDeviceRecord(table, Join(0, 5).c_str(), 'U', 2, 0), 0);
  // A text ending exactly at a field boundary stores nothing yet. It leaves PendingFieldCount at
  // the number of fields read, 5 here, so the next call carries on with field six.
  EXPECT_EQ(tbl4record_count(table), 0);
  EXPECT_EQ(PendingFieldCount, 5);
  // The rest of the record completes it. One record is written and the pending count drops back to
  // 0, ready for a new record.
  EXPECT_EQ(StoreDeviceRecord(table, Join(5, 9).c_str(), 'U', 2, 0), 0);
  EXPECT_EQ(tbl4record_count(table), 1);
  EXPECT_EQ(PendingFieldCount, 0);
  // Split just before the last field.
  EXPECT_EQ(StoreDeviceRecord(table, Join(0, 8).c_str(), 'U', 2, 0), 0);
  EXPECT_EQ(tbl4record_count(table), 1);
  EXPECT_EQ(StoreDeviceRecord(table, Join(8, 9).c_str(), 'U', 2, 0), 0);
  EXPECT_EQ(tbl4record_count(table), 2);
  for (int record : {1, 2}) {
    ASSERT_EQ(tbl4read_record(table, record), 0);
    EXPECT_EQ(Text(table, "PC_S_DPH"), "000012.50");
    EXPECT_EQ(Text(table, "PER_DPH"), "10.0");
    EXPECT_EQ(Text(table, "N_GRP2"), "0007");
  }
}

TEST_F(Mapping, TextAfterTheLastFieldIsIgnored) {
  db4table* table = ReadTable('V');
  ASSERT_NE(table, nullptr);
  // A 'V' record: the 26 digits fill its fields, and the letters after the last field are not read
  // and leave nothing pending.
  EXPECT_EQ(StoreDeviceRecord(table, "00000000000120000000000099XYZ", 'V', 2, 0), 0);
  EXPECT_EQ(tbl4record_count(table), 1);
  EXPECT_EQ(PendingFieldCount, 0);
}

TEST_F(Mapping, TextEndingInsideAFieldDropsTheRecord) {
  db4table* table = ReadTable('U');
  ASSERT_NE(table, nullptr);
  // Ends after 10 of NAZOV's 24 hex digits.
  const std::string cut = Join(0, 2) + ItemFields[2].substr(0, 10);
  // A text ending inside a field is refused with RecordTextCut (131), and LinkState.Errors is set
  // to LinkNoStx. The half-built record is discarded: the pending count is back at 0 and nothing
  // is written.
  EXPECT_EQ(StoreDeviceRecord(table, cut.c_str(), 'U', 2, 0), RecordTextCut);
  EXPECT_EQ(RecordTextCut, 131);
  EXPECT_EQ(LinkState.Errors, LinkNoStx);
  EXPECT_EQ(PendingFieldCount, 0);
  EXPECT_EQ(tbl4record_count(table), 0);
  // Inside a number too, in a later frame of the record.
  LinkState.Errors = 0;
  EXPECT_EQ(StoreDeviceRecord(table, Join(0, 4).c_str(), 'U', 2, 0), 0);
  // Join(0, 4) ends after C_TS, so this frame starts PC_S_DPH, which needs 8 digits; the 4 given
  // end inside it.
  EXPECT_EQ(StoreDeviceRecord(table, "0000", 'U', 2, 0), RecordTextCut);
  EXPECT_EQ(tbl4record_count(table), 0);
  // Nothing of it is left behind for the next record.
  EXPECT_EQ(StoreDeviceRecord(table, Join(0, 9).c_str(), 'U', 2, 0), 0);
  ASSERT_EQ(tbl4record_count(table), 1);
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_EQ(Text(table, "EAN_KOD"), "0000000001203");
}

// A number field the register sends with anything but digits and a leading
// 'F': the record is dropped as a cut one is.
TEST_F(Mapping, ReceivedNumberWithOtherCharactersDropsTheRecord) {
  struct Case {
    size_t field;  // of ItemFields
    const char* text;
    const char* stored;  // the field as stored; null: dropped
  };
  // Only digits are accepted, with a single upper-case F in the first place standing for the minus
  // sign: F0000120 is stored as -00001.20. The refused cases are a letter inside the digits, a
  // blank, an F that is not first, a lower-case f, a plus sign, a field made of the F alone, a
  // trailing point and an inner minus.
  const Case cases[] = {
      {1, "00000000012X3", nullptr},
      {1, "0000000001203", "0000000001203"},
      {4, "00A0 120", nullptr},
      {4, "0000 120", nullptr},
      {4, "0000F120", nullptr},
      {4, "f0000120", nullptr},
      {4, "+0000120", nullptr},
      {4, "F0000120", "-00001.20"},
      {0, "F", nullptr},
      {6, "04000.", nullptr},
      {8, "00-7", nullptr},
  };
  db4table* table = ReadTable('U');
  ASSERT_NE(table, nullptr);
  int32_t records = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text;
    // The full nine-field record, with only field c.field replaced by the case's text.
    for (size_t i = 0; i < 9; ++i) text += i == c.field ? c.text : ItemFields[i];
    // Reset before each case, so that each expectation sees only this call's error.
    LinkState.Errors = 0;
    const int stored = StoreDeviceRecord(table, text.c_str(), 'U', 2, 0);
    // Each text is a whole record, so whether it is stored or dropped, no fields may remain
    // pending.
    EXPECT_EQ(PendingFieldCount, 0);
    if (c.stored) {
      EXPECT_EQ(stored, 0);
      EXPECT_EQ(LinkState.Errors, 0);
      // records counts only the stored cases, so the table must grow by exactly one for each
      // accepted text and stay the same for each refused one.
      ASSERT_EQ(tbl4record_count(table), ++records);
      ASSERT_EQ(tbl4read_record(table, records), 0);
      const char* names[] = {"N_MOD", "EAN_KOD", "NAZOV",  "C_TS",  "PC_S_DPH",
                             "N_HLT", "STATUS",  "N_GRP", "N_GRP2"};
      EXPECT_EQ(Text(table, names[c.field]), c.stored);
    } else {
      EXPECT_EQ(stored, RecordTextCut);
      EXPECT_EQ(LinkState.Errors, LinkNoStx);
      EXPECT_EQ(tbl4record_count(table), records);
    }
  }
  // The sold quantity too.
  db4close_all(&TableContext);
  table = ReadTable('c', 2, 2);
  ASSERT_NE(table, nullptr);
  LinkState.Errors = 0;
  // The 'c' record is a 13-digit code, an 8-character quantity and a 10-digit value. The X in the
  // quantity is refused in the same way as a bad digit in an item field.
  EXPECT_EQ(StoreDeviceRecord(table, "0000000004711" "00X00150" "0000012345", 'c', 2, 2), RecordTextCut);
  EXPECT_EQ(LinkState.Errors, LinkNoStx);
  EXPECT_EQ(tbl4record_count(table), 0);
  LinkState.Errors = 0;
}

TEST_F(Mapping, SignedNumbersAndDecimals) {
  db4table* table = ReadTable('I');
  ASSERT_NE(table, nullptr);
  // N is 07, and F0001250 with 2 price decimals is read as -12.50: the F takes the place of the
  // leading digit.
  EXPECT_EQ(StoreDeviceRecord(table, "07F0001250", 'I', 2, 0), 0);
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_EQ(Text(table, "N"), "07");
  EXPECT_EQ(Text(table, "N_AMT"), "-00012.50");
  EXPECT_DOUBLE_EQ(fld4get_double(tbl4field_by_name(table, "N_AMT")), -12.5);
}

TEST_F(Mapping, SoldQuantityWithTheDepartmentsDecimals) {
  struct Case {
    int version;
    int flagsAnd;
    const char* quantity;
    double expected;
  };
  // Traced: at version 20 with flagsAnd 2, F0000150 is -1.50; with flagsAnd 3, 00012345 is 12.345;
  // with flagsAnd 0, 00000042 is 42. At version 19 the quantity has only 6 places, and F00150 with
  // flagsAnd 0 is -150.
  const Case cases[] = {
      {20, 2, "F0000150", -1.5},
      {20, 3, "00012345", 12.345},
      {20, 0, "00000042", 42},
      {19, 0, "F00150", -150},
  };
  for (const Case& c : cases) {
    DeviceVersion = c.version;
    db4table* table = ReadTable('c', 2, c.flagsAnd);
    ASSERT_NE(table, nullptr);
    // The 13-digit code, the quantity and 0000012345 as PRED_HODN. The text is shorter at version
    // 19 because that quantity is 6 characters.
    const std::string text = std::string("0000000004711") + c.quantity + "0000012345";
    EXPECT_EQ(StoreDeviceRecord(table, text.c_str(), 'c', 2, c.flagsAnd), 0);
    ASSERT_EQ(tbl4read_record(table, 1), 0);
    EXPECT_DOUBLE_EQ(fld4get_double(tbl4field_by_name(table, "PRED_MNOZ")), c.expected)
        << c.quantity;
    // The value field keeps 2 decimals whatever the quantity's decimals are: 0000012345 is stored
    // as 00000123.45.
    EXPECT_EQ(Text(table, "PRED_HODN"), "00000123.45") << c.quantity;
    // Closed so that the next case reopens the JOB table and finds its own record as record 1.
    db4close_all(&TableContext);
  }
}

TEST_F(Mapping, NationalCharactersOfAReceivedText) {
  // With code page 852, the received bytes of C_CLERK are converted. The expected field shows the
  // NUL stored as a blank.
  Setting("CODEPAGE").value = 852;
  db4table* table = ReadTable('S');
  ASSERT_NE(table, nullptr);
  // č, Á, '^' and a NUL.
  EXPECT_EQ(StoreDeviceRecord(table, "01000005918d1f0041424344", 'S', 2, 0), 0);
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_EQ(Text(table, "C_CLERK"), "\x9F\xB5^ ABCD");
}

TEST_F(Mapping, PriceSentWithoutPointAndFWhenNegative) {
  db4table* table = ReadTable('I');
  ASSERT_NE(table, nullptr);
  Append(table, {{"N", 1}, {"N_AMT", -12.5}});
  Append(table, {{"N", 2}, {"N_AMT", 12.5}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  // BuildDeviceRecord returns 1 when it has written a record into out. The price is sent with no
  // point, as 8 digits, and a negative price has F in the first place: -12.5 becomes F0001250.
  EXPECT_EQ(BuildDeviceRecord(table, out, 'I', 2, 0), 1);
  EXPECT_EQ(out, "01F0001250");
  ASSERT_EQ(tbl4read_record(table, 2), 0);
  EXPECT_EQ(BuildDeviceRecord(table, out, 'I', 2, 0), 1);
  EXPECT_EQ(out, "0200001250");
}

TEST_F(Mapping, SurplusZeroDecimalsAreDroppedMissingOnesZero) {
  // N_AMT here has 3 decimals, but the register takes 2. 12.340 loses its zero third decimal and
  // is sent as 00001234.
  db4table* table = WriteTable('I', {{"N", 'N', 2, 0}, {"N_AMT", 'N', 10, 3}});
  ASSERT_NE(table, nullptr);
  Append(table, {{"N", 1}, {"N_AMT", 12.340}});
  Append(table, {{"N", 2}, {"N_AMT", 12.345}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_EQ(BuildDeviceRecord(table, out, 'I', 2, 0), 1);
  EXPECT_EQ(out, "0100001234");
  // A third decimal the register has no place for: sent as 12.34 it
  // would be another amount.
  ASSERT_EQ(tbl4read_record(table, 2), 0);
  // 12.345 cannot be sent as it is, so the build fails with -1 and LinkNoStx rather than rounding.
  EXPECT_EQ(BuildDeviceRecord(table, out, 'I', 2, 0), -1);
  EXPECT_EQ(LinkState.Errors, LinkNoStx);
  LinkState.Errors = 0;
  // Closed before WriteTable creates the OWN table again with other columns.
  db4close_all(&TableContext);

  table = WriteTable('I', {{"N", 'N', 2, 0}, {"N_AMT", 'N', 6, 0}});
  ASSERT_NE(table, nullptr);
  Append(table, {{"N", 1}, {"N_AMT", 12}});
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_EQ(BuildDeviceRecord(table, out, 'I', 2, 0), 1);
  // A column with no decimals gets the two missing places as zeros: 12 becomes 00001200.
  EXPECT_EQ(out, "0100001200");
}

TEST_F(Mapping, ValueTooLargeForItsField) {
  // The register's amount field has 8 places, so at most 8 digits, or 7 and an F when the amount
  // is negative, can be sent.
  db4table* table = WriteTable('I', {{"N", 'N', 2, 0}, {"N_AMT", 'N', 12, 2}});
  ASSERT_NE(table, nullptr);
  Append(table, {{"N", 1}, {"N_AMT", 100000000.00}});
  Append(table, {{"N", 2}, {"N_AMT", 12.00}});
  Append(table, {{"N", 3}, {"N_AMT", -123456.78}});
  Append(table, {{"N", 4}, {"N_AMT", -12345.67}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  // 100000000.00 needs 11 digits, so the build fails with -1 and LinkOverflow.
  EXPECT_EQ(BuildDeviceRecord(table, out, 'I', 2, 0), -1);
  EXPECT_EQ(LinkState.Errors, LinkOverflow);
  LinkState.Errors = 0;
  ASSERT_EQ(tbl4read_record(table, 2), 0);
  EXPECT_EQ(BuildDeviceRecord(table, out, 'I', 2, 0), 1);
  EXPECT_EQ(out, "0200001200");
  EXPECT_EQ(LinkState.Errors, 0);
  // Eight digits leave no place for the sign: sent as F2345678 it would be
  // another price.
  ASSERT_EQ(tbl4read_record(table, 3), 0);
  EXPECT_EQ(BuildDeviceRecord(table, out, 'I', 2, 0), -1);
  EXPECT_EQ(LinkState.Errors, LinkOverflow);
  LinkState.Errors = 0;
  ASSERT_EQ(tbl4read_record(table, 4), 0);
  EXPECT_EQ(BuildDeviceRecord(table, out, 'I', 2, 0), 1);
  // -12345.67 has 7 digits, which leaves the first place for the F.
  EXPECT_EQ(out, "04F1234567");
}

// The item columns of a write of 'U' (price decimals 2).
const std::vector<db4field_info> ItemColumns = {
    {"N_MOD", 'N', 1, 0},    {"EAN_KOD", 'N', 13, 0}, {"NAZOV", 'C', 12, 0},
    {"C_TS", 'N', 2, 0},     {"PC_S_DPH", 'N', 9, 2}, {"N_HLT", 'N', 2, 0},
    {"STATUS", 'N', 6, 0},   {"PER_DPH", 'N', 4, 1},  {"N_GRP", 'N', 2, 0},
    {"N_GRP2", 'N', 4, 0},
};

TEST_F(Mapping, VatRateBecomesTheLevelInStatus) {
  db4table* table = WriteTable('U', ItemColumns);
  ASSERT_NE(table, nullptr);
  const std::vector<std::pair<const char*, const char*>> name = {{"NAZOV", "Chlieb"}};
  // Traced: STATUS 123 with PER_DPH 20 (level 08) is sent as 080123, with the level in its first
  // two places. The price 1.2 becomes 00000120, and the 6-character name is blank-filled to 12
  // characters, then sent as 24 hex digits.
  Append(table, {{"N_MOD", 1}, {"EAN_KOD", 1203}, {"C_TS", 5}, {"PC_S_DPH", 1.2}, {"STATUS", 123},
                 {"PER_DPH", 20}, {"N_GRP", 3}, {"N_GRP2", 7}}, name);
  Append(table, {{"EAN_KOD", 1204}, {"C_TS", 5}, {"PER_DPH", 5}}, name);
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_EQ(BuildDeviceRecord(table, out, 'U', 2, 0), 1);
  EXPECT_EQ(out, std::string("1") + "0000000001203" + "43686c696562" "202020202020" + "05" +
                     "00000120" + "00" + "080123" + "03" + "0007");
  ASSERT_EQ(tbl4read_record(table, 2), 0);
  // A rate of 5 is not in TaxRates, so it has no level, and the record is refused with
  // LinkNoVatLevel.
  EXPECT_EQ(BuildDeviceRecord(table, out, 'U', 2, 0), -1);
  EXPECT_EQ(LinkState.Errors, LinkNoVatLevel);
}

TEST_F(Mapping, RateReadInThousandthsMatchesTheTablesRate) {
  // 02300 from the register is 2300 x 0.001, a hair above 2.3.
  TaxRates[1] = 2300 * 0.001;
  // The test would prove nothing if the two doubles happened to be equal.
  ASSERT_NE(TaxRates[1], 2.3);
  db4table* table = WriteTable('U', ItemColumns);
  ASSERT_NE(table, nullptr);
  Append(table, {{"EAN_KOD", 1}, {"C_TS", 1}, {"PER_DPH", 2.3}});
  Append(table, {{"EAN_KOD", 2}, {"C_TS", 1}, {"PER_DPH", -1}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  ASSERT_EQ(BuildDeviceRecord(table, out, 'U', 2, 0), 1);
  // Offset 50 is STATUS: 1 + 13 + 24 + 2 + 8 + 2 places precede it. The table's 2.3 still finds
  // level 04 despite the difference, and -1 then gives level 00.
  EXPECT_EQ(out.substr(50, 6), "040000");
  ASSERT_EQ(tbl4read_record(table, 2), 0);
  ASSERT_EQ(BuildDeviceRecord(table, out, 'U', 2, 0), 1);
  EXPECT_EQ(out.substr(50, 6), "000000");
}

TEST_F(Mapping, ItemWithoutCodeGetsRecordNumberAndDepartment) {
  Setting("PLUSALE").value = 1000;
  db4table* table = WriteTable('U', ItemColumns);
  ASSERT_NE(table, nullptr);
  // Seven records with a zero code and department, so the substituted code can be told apart from
  // the record number alone.
  for (int i = 0; i < 7; ++i) Append(table, {{"EAN_KOD", 0}, {"C_TS", 0}, {"PER_DPH", 10}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 7), 0);
  ASSERT_EQ(BuildDeviceRecord(table, out, 'U', 2, 0), 1);
  // For job 'U', a zero EAN_KOD is sent as PLUSALE plus the record number (1000 + 7 = 1007), and a
  // zero C_TS, at offset 38, is sent as department 01.
  EXPECT_EQ(out.substr(1, 13), "0000000001007");
  EXPECT_EQ(out.substr(38, 2), "01");
  // Another job keeps its zeros.
  ASSERT_EQ(BuildDeviceRecord(table, out, 'D', 2, 0), 1);
  EXPECT_EQ(out.substr(1, 13), "0000000000000");
  EXPECT_EQ(out.substr(38, 2), "00");
}

TEST_F(Mapping, ItemCodeBelowZeroDoesNotFit) {
  // With PLUSALE -10, record 1 gets -10 + 1 = -9. That is below zero, so it cannot be an item code
  // and fails with LinkOverflow.
  Setting("PLUSALE").value = -10;
  db4table* table = WriteTable('U', ItemColumns);
  ASSERT_NE(table, nullptr);
  Append(table, {{"EAN_KOD", 0}, {"PER_DPH", 10}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_EQ(BuildDeviceRecord(table, out, 'U', 2, 0), -1);
  EXPECT_EQ(LinkState.Errors, LinkOverflow);
}

// A number field's text as the table holds it (as wide as the field) and
// what the register gets of it in a 'U' item: the column's characters, or
// no record at all.
struct FieldTextCase {
  const char* column;  // of ItemColumns
  const char* text;
  const char* sent;    // null: the record is refused
  // 0 when the record is sent, LinkNoStx when the text is not a number that can be read whole and
  // sent unchanged, and LinkOverflow when it has too many digits.
  int errors;          // LinkState.Errors after the build
};

TEST_F(Mapping, NumberTextIsReadWholeOrTheRecordIsRefused) {
  // Blanks on either side and a single leading + or - are accepted, and an all-blank field reads
  // as zero. A comma, an exponent, asterisks, a letter, an inner blank, a doubled or detached
  // sign, two points, or a lone sign or point all refuse the record. 123456.78 just fills the 8
  // places, while 1234567.8 needs 9.
  const FieldTextCase cases[] = {
      // PC_S_DPH, N9.2: 8 characters.
      {"PC_S_DPH", "     1.20", "00000120", 0},
      {"PC_S_DPH", "1.20     ", "00000120", 0},
      {"PC_S_DPH", "  1.20   ", "00000120", 0},
      {"PC_S_DPH", "    +1.20", "00000120", 0},
      {"PC_S_DPH", "+1.20    ", "00000120", 0},
      {"PC_S_DPH", "    -1.20", "F0000120", 0},
      {"PC_S_DPH", "-1.20    ", "F0000120", 0},
      {"PC_S_DPH", "      1.5", "00000150", 0},
      {"PC_S_DPH", "   12.340", "00001234", 0},
      {"PC_S_DPH", "   12.345", nullptr, LinkNoStx},
      {"PC_S_DPH", "         ", "00000000", 0},
      {"PC_S_DPH", "123456.78", "12345678", 0},
      {"PC_S_DPH", "1234567.8", nullptr, LinkOverflow},
      {"PC_S_DPH", "     1,20", nullptr, LinkNoStx},
      {"PC_S_DPH", "1,20     ", nullptr, LinkNoStx},
      {"PC_S_DPH", "    1.5e1", nullptr, LinkNoStx},
      {"PC_S_DPH", "*********", nullptr, LinkNoStx},
      {"PC_S_DPH", "     1.2O", nullptr, LinkNoStx},
      {"PC_S_DPH", "   1 2.00", nullptr, LinkNoStx},
      {"PC_S_DPH", "   - 1.20", nullptr, LinkNoStx},
      {"PC_S_DPH", "   --1.20", nullptr, LinkNoStx},
      {"PC_S_DPH", "  1.2.3  ", nullptr, LinkNoStx},
      {"PC_S_DPH", "        -", nullptr, LinkNoStx},
      {"PC_S_DPH", "        .", nullptr, LinkNoStx},
      // EAN_KOD, N13: 13 characters; zero takes the record number.
      {"EAN_KOD", "         1203", "0000000001203", 0},
      {"EAN_KOD", "1203         ", "0000000001203", 0},
      {"EAN_KOD", "+1203        ", "0000000001203", 0},
      {"EAN_KOD", "             ", "0000000000001", 0},
      {"EAN_KOD", "0            ", "0000000000001", 0},
      {"EAN_KOD", "*************", nullptr, LinkNoStx},
      {"EAN_KOD", "        12X3 ", nullptr, LinkNoStx},
      // C_TS, N2; zero takes department 01.
      {"C_TS", "5 ", "05", 0},
      {"C_TS", "**", nullptr, LinkNoStx},
      // PER_DPH travels as the level in STATUS.
      {"PER_DPH", "20,0", nullptr, LinkNoStx},
      {"PER_DPH", " 2E1", nullptr, LinkNoStx},
  };
  // Where each column's characters are in the record text.
  const std::map<std::string, std::pair<size_t, size_t>> places = {
      {"EAN_KOD", {1, 13}}, {"C_TS", {38, 2}}, {"PC_S_DPH", {40, 8}}};
  // Each case builds its own OWN table and closes it at the end, so the record under test is
  // always record 1.
  for (const FieldTextCase& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " '" + c.text + "'");
    db4table* table = WriteTable('U', ItemColumns);
    ASSERT_NE(table, nullptr);
    // The other columns are given valid values first, and then the case's text overwrites its own
    // column, because Append puts texts after numbers.
    Append(table, {{"EAN_KOD", 7}, {"C_TS", 3}, {"PER_DPH", 20}}, {{c.column, c.text}});
    // Checks that the field holds the text exactly, so a failure points at the reading in
    // BuildDeviceRecord and not at how the text was stored.
    ASSERT_EQ(Text(table, c.column), c.text);
    LinkState.Errors = 0;
    std::string out;
    ASSERT_EQ(tbl4read_record(table, 1), 0);
    const int built = BuildDeviceRecord(table, out, 'U', 2, 0);
    EXPECT_EQ(LinkState.Errors, c.errors);
    if (c.sent) {
      ASSERT_EQ(built, 1);
      const auto [at, length] = places.at(c.column);
      EXPECT_EQ(out.substr(at, length), c.sent);
    } else {
      EXPECT_EQ(built, -1);
    }
    db4close_all(&TableContext);
  }
  LinkState.Errors = 0;
}

// Numbers that are read whole but that the register's field cannot hold
// as they are: a column of the user's own shape, its text, and what the
// register gets of it in a 'U' item.
struct ColumnTextCase {
  db4field_info column;  // replaces the column of that name in ItemColumns
  const char* text;
  const char* sent;      // null: the record is refused with LinkNoStx
};

TEST_F(Mapping, DecimalsAndSignsTheRegisterCannotHoldRefuseTheRecord) {
  // A zero fraction is dropped, and any other fraction refuses the record. A negative item code is
  // refused, but -0 reads as zero and takes the record number 1. STATUS 10.0 keeps its level 08 in
  // front. The 60-wide columns check that all their digits are read: 102 and 20.0 must arrive
  // intact.
  const ColumnTextCase cases[] = {
      // The register's EAN_KOD has no decimals: zeros are dropped, others
      // are no item code.
      {{"EAN_KOD", 'N', 16, 2}, "         1203.00", "0000000001203"},
      {{"EAN_KOD", 'N', 16, 2}, "         1203.50", nullptr},
      {{"EAN_KOD", 'N', 16, 2}, "          1203.5", nullptr},
      {{"EAN_KOD", 'N', 16, 2}, "         1203.05", nullptr},
      {{"EAN_KOD", 'N', 13, 0}, "       1203.5", nullptr},
      {{"EAN_KOD", 'N', 13, 0}, "      1203.00", "0000000001203"},
      // An item code is never below zero; a negative zero is zero.
      {{"EAN_KOD", 'N', 13, 0}, "        -1203", nullptr},
      {{"EAN_KOD", 'N', 13, 0}, "-1203        ", nullptr},
      {{"EAN_KOD", 'N', 16, 2}, "        -1203.00", nullptr},
      {{"EAN_KOD", 'N', 13, 0}, "           -0", "0000000000001"},
      // Two price decimals.
      {{"PC_S_DPH", 'N', 10, 3}, "    12.340", "00001234"},
      {{"PC_S_DPH", 'N', 10, 3}, "   -12.340", "F0001234"},
      {{"PC_S_DPH", 'N', 10, 3}, "    12.345", nullptr},
      {{"PC_S_DPH", 'N', 10, 3}, "   -12.345", nullptr},
      {{"PC_S_DPH", 'N', 10, 3}, "     0.001", nullptr},
      {{"PC_S_DPH", 'N', 9, 2}, "     1.20", "00000120"},
      {{"PC_S_DPH", 'N', 9, 2}, "    1.205", nullptr},
      // STATUS has no decimals; its first two places take the VAT level.
      {{"STATUS", 'N', 6, 1}, "  10.0", "080010"},
      {{"STATUS", 'N', 6, 1}, "  10.7", nullptr},
      {{"STATUS", 'N', 6, 0}, "  10.7", nullptr},
      // All digits of a column wider than a number text is read by: a code
      // read as 0 would send the stand-in, a rate read as 0 another level.
      {{"EAN_KOD", 'N', 60, 0}, "                                                         102", "0000000000102"},
      {{"PER_DPH", 'N', 60, 1}, "                                                        20.0", "08"},
  };
  // Where each column's characters are in the record text.
  const std::map<std::string, std::pair<size_t, size_t>> places = {
      {"EAN_KOD", {1, 13}}, {"PC_S_DPH", {40, 8}}, {"STATUS", {50, 6}}, {"PER_DPH", {50, 2}}};
  for (const ColumnTextCase& c : cases) {
    SCOPED_TRACE(std::string(c.column.name) + " N" + std::to_string(c.column.length) + "." +
                 std::to_string(c.column.decimals) + " '" + c.text + "'");
    // ItemColumns with just the column of the case's name replaced, so the layout's other fields
    // still find their columns.
    std::vector<db4field_info> columns = ItemColumns;
    for (db4field_info& column : columns) {
      if (std::strcmp(column.name, c.column.name) == 0) column = c.column;
    }
    db4table* table = WriteTable('U', columns);
    ASSERT_NE(table, nullptr);
    // EAN_KOD 7 is set before the text; when the case's column is EAN_KOD, the text replaces it.
    Append(table, {{"EAN_KOD", 7}, {"C_TS", 3}, {"PER_DPH", 20}}, {{c.column.name, c.text}});
    ASSERT_EQ(Text(table, c.column.name), c.text);
    LinkState.Errors = 0;
    std::string out;
    ASSERT_EQ(tbl4read_record(table, 1), 0);
    const int built = BuildDeviceRecord(table, out, 'U', 2, 0);
    if (c.sent) {
      EXPECT_EQ(LinkState.Errors, 0);
      ASSERT_EQ(built, 1);
      const auto [at, length] = places.at(c.column.name);
      EXPECT_EQ(out.substr(at, length), c.sent);
    } else {
      EXPECT_EQ(LinkState.Errors, LinkNoStx);
      EXPECT_EQ(built, -1);
    }
    db4close_all(&TableContext);
  }
  LinkState.Errors = 0;
}

// Texts numbered up to 160 send 8 characters, later ones all 18.
struct TextNumberCase {
  int number;
  const char* record;
};

TEST_F(Mapping, ShortTextsUpToNumber160) {
  // N is sent in 3 digits and C_TEXT in hex. Numbers up to 160 send the first 8 characters (16 hex
  // digits), and from 161 on all 18 characters (36 hex digits) are sent.
  const TextNumberCase cases[] = {
      {100, "100" "4142434445464748"},
      {160, "160" "4142434445464748"},
      {161, "161" "414243444546474849" "4a4b4c4d4e4f505152"},
      {200, "200" "414243444546474849" "4a4b4c4d4e4f505152"},
  };
  // One table holds all four records, read back in the order they were appended.
  db4table* table = WriteTable('C', {{"N", 'N', 3, 0}, {"C_TEXT", 'C', 18, 0}});
  ASSERT_NE(table, nullptr);
  for (const TextNumberCase& c : cases)
    Append(table, {{"N", c.number}}, {{"C_TEXT", "ABCDEFGHIJKLMNOPQR"}});
  int32_t record = 0;
  for (const TextNumberCase& c : cases) {
    std::string out;
    ASSERT_EQ(tbl4read_record(table, ++record), 0);
    ASSERT_EQ(BuildDeviceRecord(table, out, 'C', 2, 0), 1);
    EXPECT_EQ(out, c.record) << c.number;
  }
}

TEST_F(Mapping, TextsWithoutTheirNumberKeepTheFullWidth) {
  db4table* table = WriteTable('C', {{"C_TEXT", 'C', 18, 0}});
  ASSERT_NE(table, nullptr);
  // With no N column, the number is sent as 000 and the full 18-character width is used. The text
  // AB is blank-filled, with the 16 blanks sent in hex.
  Append(table, {}, {{"C_TEXT", "AB"}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  ASSERT_EQ(BuildDeviceRecord(table, out, 'C', 2, 0), 1);
  std::string blanks;
  for (int i = 0; i < 16; ++i) blanks += "20";
  EXPECT_EQ(out, "000" "4142" + blanks);
}

TEST_F(Mapping, VatLevelOfADepartmentOnAnOlderRegister) {
  DeviceVersion = 19;
  db4table* table = WriteTable('T', {{"C_TS", 'N', 2, 0}, {"STATUS", 'N', 6, 0}, {"PER_DPH", 'N', 4, 1},
                                     {"N_GRP", 'N', 2, 0}});
  ASSERT_NE(table, nullptr);
  Append(table, {{"C_TS", 7}, {"STATUS", 12}, {"PER_DPH", 10}, {"N_GRP", 5}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  // On version 19 the department record has no N_QF. The missing N_TS column is sent as 24 raw
  // blanks, not as hex, and a rate of 10 puts level 04 in front of STATUS 12.
  ASSERT_EQ(BuildDeviceRecord(table, out, 'T', 2, 3), 1);
  // C_TS, N_TS (missing: blanks), N_AMT, N_HLT, STATUS with level 4, N_GRP:
  // no N_QF.
  EXPECT_EQ(out, "07" + std::string(24, ' ') + "00000000" + "00" + "040012" + "05");
}

TEST_F(Mapping, TextsBlankFilledAndInTheRegistersCharacters) {
  // Code page 1250 is used here; the C_CLERK text is converted and blank-filled to its 5
  // characters before being sent as 10 hex digits.
  Setting("CODEPAGE").value = 1250;
  db4table* table = WriteTable('S', {{"N", 'N', 2, 0}, {"N_CLERK", 'N', 6, 0}, {"C_CLERK", 'C', 5, 0}});
  ASSERT_NE(table, nullptr);
  Append(table, {{"N", 3}, {"N_CLERK", 42}}, {{"C_CLERK", "Ján^"}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  ASSERT_EQ(BuildDeviceRecord(table, out, 'S', 2, 0), 1);
  // The layout's last 6 places, for which the table has no column, are sent as raw blanks.
  EXPECT_EQ(out, "03" "000042" "4a956e1f20" + std::string(6, ' '));
}

TEST_F(Mapping, QuantityFlagOfDepartments) {
  db4table* table = WriteTable('T', {{"C_TS", 'N', 2, 0}, {"N_TS", 'C', 12, 0}, {"STATUS", 'N', 6, 0},
                                     {"PER_DPH", 'N', 4, 1}});
  ASSERT_NE(table, nullptr);
  Append(table, {{"C_TS", 4}, {"STATUS", 0}, {"PER_DPH", 0}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  // WriteTable selected the layout with flagsAnd 0. Selecting it again with 3 brings in the N_QF
  // field, which sits at offset 42 after C_TS 2, N_TS 24, N_AMT 8, N_HLT 2 and STATUS 6.
  SelectJobLayout('T', '1', 2, 3);
  ASSERT_EQ(BuildDeviceRecord(table, out, 'T', 2, 3), 1);
  // C_TS, N_TS (12 blanks as hex), N_AMT, N_HLT, STATUS with level 2, N_QF,
  // N_GRP.
  std::string blanks;
  for (int i = 0; i < 12; ++i) blanks += "20";
  // A rate of 0 gives level 02 (TaxRates[2]). The blank N_TS column is sent as 12 blanks in hex,
  // unlike the missing column above, and with flagsAnd 3 N_QF is sent as 01.
  EXPECT_EQ(out, "04" + blanks + "00000000" + "00" + "020000" + "01" + "00");
  // The layout still has N_QF, but built with flagsAnd 2 it is sent as 00.
  ASSERT_EQ(BuildDeviceRecord(table, out, 'T', 2, 2), 1);
  EXPECT_EQ(out.substr(42, 2), "00");
}

TEST_F(Mapping, TableOwnQuantityFlagWins) {
  db4table* table = WriteTable('T', {{"N_QF", 'N', 2, 0}, {"PER_DPH", 'N', 4, 1}});
  ASSERT_NE(table, nullptr);
  Append(table, {{"N_QF", 0}, {"PER_DPH", 20}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  SelectJobLayout('T', '1', 2, 3);
  ASSERT_EQ(BuildDeviceRecord(table, out, 'T', 2, 3), 1);
  // Offset 36 is STATUS followed by N_QF. The rate 20 gives 080000, and the table's own N_QF of 0
  // is sent instead of the 01 that flagsAnd 3 would give.
  EXPECT_EQ(out.substr(36, 8), "08000000");
}

TEST_F(Mapping, ColumnOfAnotherTypeIsReported) {
  db4table* table = WriteTable('I', {{"N", 'N', 2, 0}, {"N_AMT", 'C', 9, 0}});
  ASSERT_NE(table, nullptr);
  Append(table, {{"N", 1}}, {{"N_AMT", "12.50"}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  // A character column where the layout wants a number fails with -220, which is also left in
  // TableContext.error_code.
  EXPECT_EQ(BuildDeviceRecord(table, out, 'I', 2, 0), -220);
  EXPECT_EQ(TableContext.error_code, -220);
}

TEST_F(Mapping, ReportRecordLongerThanTheFrameBuffer) {
  db4table* table = WriteTable('e', {{"N", 'N', 1, 0}, {"A_FC5_D", 'N', 12, 2}});
  ASSERT_NE(table, nullptr);
  Append(table, {{"N", 1}, {"A_FC5_D", 99.5}});
  std::string out;
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  ASSERT_EQ(BuildDeviceRecord(table, out, 'e', 2, 0), 1);
  // Parts 1 to 5: 95 + 192 + 172 + 122 + 90 characters.
  ASSERT_EQ(out.size(), 671u);
  EXPECT_EQ(out.substr(0, 11), "10000000000");
  EXPECT_EQ(out.substr(661), "0000009950");
}

TEST_F(Mapping, LogoRecordGoesInTwoFrames) {
  const std::string record = "1" + std::string(8 * 36, 'a');
  // The 'G' record (1 + 288 characters) is cut into two frames of 144 characters each after the
  // leading 1. Each frame repeats the D01G prefix and ends with 0x17 (ETB), except the last, which
  // ends with 0x03 (ETX).
  const std::vector<RecordFrame> frames = RecordFrames("D01G", record, 'G');
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].text, "D01G1" + std::string(144, 'a'));
  EXPECT_EQ(frames[0].end, 0x17);
  EXPECT_EQ(frames[1].text, "D01G" + std::string(144, 'a'));
  EXPECT_EQ(frames[1].end, 0x03);
  // The same text as job 'H' stays in one frame, closed by 0x03.
  const std::vector<RecordFrame> one = RecordFrames("D01H", record, 'H');
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].text, "D01H" + record);
  EXPECT_EQ(one[0].end, 0x03);
}

TEST_F(Mapping, ZeroFields) {
  db4table* table = WriteTable('V', {{"N_PLU", 'N', 13, 0}, {"N_LNK", 'N', 13, 0}});
  ASSERT_NE(table, nullptr);
  Append(table, {{"N_PLU", 0}, {"N_LNK", 3}});
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  // A null field counts as zero, just as a field holding 0 does; a field holding 3 does not.
  EXPECT_EQ(IsZeroField(nullptr), 1);
  EXPECT_EQ(IsZeroField(tbl4field_by_name(table, "N_PLU")), 1);
  EXPECT_EQ(IsZeroField(tbl4field_by_name(table, "N_LNK")), 0);
  const char text[] = "abc";
  // EndOfText returns a pointer to the terminating NUL of the text.
  EXPECT_EQ(EndOfText(text), text + 3);
}

// A register answering job 'U' requests from its item list.
struct FakeRegister {
  // Each item is one answer the register gives when its code lies within the range a request asks
  // for.
  struct Item {
    const char* code;  // 13 digits
    const char* department;
  };
  std::vector<Item> items;
  // Each request sent, kept so that tests can check the code ranges asked for.
  std::vector<std::string> requests;
  // The answers to the latest request; they are rebuilt on each send, and next counts how many of
  // them have been handed out.
  std::vector<std::string> replies;
  size_t next = 0;
  // When set, the second matching answer is removed, so the register answers with an item missing.
  bool dropSecond = false;

  RescaleLink Link() {
    RescaleLink link;
    // A 40-character request: the 27 zeros cover the two 13-place code fields and one more place.
    // The requests in RunsOfNearCodesAndThreeDecimalDepartments show that the X becomes U and that
    // the codes are right-aligned in blanks.
    link.request = "S0102X0" + std::string(27, '0') + "583017";
    link.sendCommand = [this](const char* request) -> uint8_t {
      requests.push_back(request);
      replies.clear();
      next = 0;
      // The 'from' code is in places 7 to 19 and the 'to' code in places 20 to 32; atoll skips the
      // leading blanks.
      const long long from = std::atoll(std::string(request + 7, 13).c_str());
      const long long to = std::atoll(std::string(request + 20, 13).c_str());
      for (const Item& item : items) {
        const long long code = std::atoll(item.code);
        if (code < from || code > to) continue;
        // N_MOD, EAN_KOD, NAZOV as 24 hex digits, C_TS, the rest.
        replies.push_back(std::string("1") + item.code + std::string(24, '2') + item.department +
                          "0000012500040000030007");
      }
      if (dropSecond && replies.size() > 1) replies.erase(replies.begin() + 1);
      return ACK;
    };
    // Hands out one answer per call into the caller's buffer, and EOT once all of them have been
    // given.
    link.receiveDataFrame = [this](char* buffer) -> uint8_t {
      if (next == replies.size()) return EOT;
      std::strcpy(buffer, replies[next++].c_str());
      return ACK;
    };
    // Returning true lets the rescale go on; RefusedRequestOrAbortIsAGeneralError returns false to
    // stop it.
    link.stepSpinner = [] { return true; };
    return link;
  }
};

class Rescale : public Mapping {
 protected:
  // An 'X' read table with quantities in 2 decimals (flagsAnd 2), with one record for each code
  // and quantity pair.
  db4table* Quantities(const std::vector<std::pair<double, double>>& rows) {
    db4table* table = ReadTable('X', 2, 2);
    if (table == nullptr) return nullptr;
    for (const auto& [code, quantity] : rows) Append(table, {{"N_PLU", code}, {"N_QTY", quantity}});
    return table;
  }
  // N_QTY of every record, in record order.
  std::vector<double> QuantitiesNow(db4table* table) {
    std::vector<double> now;
    for (int r = 1; r <= tbl4record_count(table); ++r) {
      tbl4read_record(table, r);
      now.push_back(fld4get_double(tbl4field_by_name(table, "N_QTY")));
    }
    return now;
  }
  // The frame buffer that RescaleQuantities passes to receiveDataFrame.
  char text_[384] = {};
};

TEST_F(Rescale, DepartmentsAlikeAskNothing) {
  // Both departments set the same way as the flagsAnd 3 given below, so no quantity needs
  // rescaling and the register is not asked.
  DepartmentFlags[1] = 3;
  DepartmentFlags[2] = 3;
  FakeRegister reg;
  db4table* table = Quantities({{1, 2.5}});
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(RescaleQuantities(table, text_, 'X', 3, reg.Link()), 0);
  EXPECT_TRUE(reg.requests.empty());
}

TEST_F(Rescale, RunsOfNearCodesAndThreeDecimalDepartments) {
  // Department 01 has flag 2, like the table, and department 02 has flag 3, so the quantities of
  // department 02 items are divided by 10.
  DepartmentFlags[1] = 2;
  DepartmentFlags[2] = 3;
  FakeRegister reg;
  reg.items = {{"0000000000001", "01"}, {"0000000000003", "02"}, {"0000000000005", "02"},
               {"0000000000012", "01"}, {"0000000000040", "02"}};
  db4table* table = Quantities({{1, 2.5}, {5, 2.5}, {12, 2.5}, {40, 120}});
  ASSERT_NE(table, nullptr);
  // Codes 1, 5 and 12 are asked for in one range and 40 alone. Code 3 answers without a table
  // record. Items 5 and 40 are in department 02: 2.5 becomes 0.25 and 120 becomes 12, while codes
  // 1 and 12 stay at 2.5.
  EXPECT_EQ(RescaleQuantities(table, text_, 'X', 2, reg.Link()), 0);
  ASSERT_EQ(reg.requests.size(), 2u);
  EXPECT_EQ(reg.requests[0], "S0102U0" "            1" "           12" "0" "583017");
  EXPECT_EQ(reg.requests[1], "S0102U0" "           40" "           40" "0" "583017");
  EXPECT_EQ(QuantitiesNow(table), (std::vector<double>{2.5, 0.25, 2.5, 12}));
}

TEST_F(Rescale, ShortReplyIsPassedOver) {
  DepartmentFlags[1] = 2;
  DepartmentFlags[2] = 3;
  FakeRegister reg;
  reg.items = {{"0000000000005", "02"}};
  db4table* table = Quantities({{5, 2.5}});
  ASSERT_NE(table, nullptr);
  RescaleLink link = reg.Link();
  auto send = link.sendCommand;
  link.sendCommand = [&reg, send](const char* request) {
    const uint8_t answer = send(request);
    // An answer too short to hold a department is placed first. It is skipped, and code 5 is still
    // rescaled from the full answer.
    reg.replies.insert(reg.replies.begin(), "10000000000005");  // code, no department
    return answer;
  };
  EXPECT_EQ(RescaleQuantities(table, text_, 'X', 2, link), 0);
  EXPECT_EQ(QuantitiesNow(table), (std::vector<double>{0.25}));
}

TEST_F(Rescale, MissingAnswerIsAGeneralError) {
  DepartmentFlags[1] = 2;
  DepartmentFlags[2] = 3;
  FakeRegister reg;
  reg.items = {{"0000000000001", "02"}, {"0000000000005", "02"}};
  reg.dropSecond = true;
  db4table* table = Quantities({{1, 2.5}, {5, 2.5}});
  ASSERT_NE(table, nullptr);
  // With code 5's answer dropped, a quantity cannot be placed, so the rescale returns 255.
  EXPECT_EQ(RescaleQuantities(table, text_, 'X', 2, reg.Link()), 255);
}

TEST_F(Rescale, RefusedRequestOrAbortIsAGeneralError) {
  DepartmentFlags[1] = 2;
  DepartmentFlags[2] = 3;
  FakeRegister reg;
  reg.items = {{"0000000000001", "02"}};
  db4table* table = Quantities({{1, 2.5}});
  ASSERT_NE(table, nullptr);
  RescaleLink link = reg.Link();
  // Stopping through the spinner ends the rescale with 255.
  link.stepSpinner = [] { return false; };
  EXPECT_EQ(RescaleQuantities(table, text_, 'X', 2, link), 255);
  link = reg.Link();
  // A reply of 0x15 (NAK) rather than ACK also gives 255. Neither failure changed the quantity,
  // which stays at 2.5.
  link.sendCommand = [](const char*) -> uint8_t { return 0x15; };
  EXPECT_EQ(RescaleQuantities(table, text_, 'X', 2, link), 255);
  EXPECT_EQ(QuantitiesNow(table), (std::vector<double>{2.5}));
}

TEST_F(Rescale, JobLinkCarriesTheJobsRequest) {
  // The job's link sends the first 40 characters of JobRequest as its request.
  EXPECT_EQ(JobRescaleLink().request, std::string(JobRequest, 40));
}

}  // namespace
