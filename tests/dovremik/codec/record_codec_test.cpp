// Register records to table records and back, for the job rules the
// end-to-end tests do not reach.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "dbf/close4.h"
#include "dbf/field4.h"
#include "dbf/mem4.h"
#include "dbf/record4.h"
#include "dovremik/codec/record_codec.h"
#include "dovremik/job_params.h"
#include "dovremik/job_state.h"
#include "dovremik/link/packet.h"
#include "dovremik/register_state.h"
#include "dovremik/settings.h"
#include "dovremik/tables/field_list.h"
#include "dovremik/tables/job_table.h"
#include "dovremik/tables/job_table_open.h"
#include "frame/job_host.h"
#include "frame/table_context.h"
#include "tests/dovremik/tables/test_register.h"
#include "tests/support/byte_list.h"
#include "tests/support/dbf_writer.h"
#include "tests/support/job_tables.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::Real;

constexpr uint32_t Bit(int n) { return uint32_t{1} << n; }

class Codec : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetJobState();
    testsupport::NoErrorFile(Settings);
    Setting("SKIPZERO").value = 1;
    testsupport::OpenJobTables(false);
  }

  void TearDown() override {
    testsupport::CloseJobTables();
    ResetJobState();
  }

  void Register(uint32_t mask) { RegisterInfo = LargeRegister(mask); }

  // The job's table, created empty for reading.
  db4table* Create(char letter) {
    name_ = dir_ + "/T" + std::string(1, letter);
    TableArgument = name_.c_str();
    JobParams.JobMode = '0';
    JobParams.FromRecord = 1;
    JobParams.ToRecord = 0;
    db4table* table = OpenJobTable(letter);
    EXPECT_NE(table, nullptr);
    return table;
  }

  double Number(db4table* table, const char* field) { return fld4get_double(tbl4field_by_name(table, field)); }

  testsupport::TempDir temp_{"dovremik-codec"};
  std::string dir_ = temp_.Path();
  std::string name_;
};

TEST_F(Codec, GrandTotalsAreRearranged) {
  Register(Bit(16));
  const double thirds[] = {-20, 20};
  for (double gt3 : thirds) {
    db4table* table = Create('g');
    Bytes record = Real(100);
    for (double v : {55.0, gt3}) {
      Bytes d = Real(v);
      record.insert(record.end(), d.begin(), d.end());
    }
    StoreDeviceRecord(table, *FindJob('g'), 1, record.data(), record.size());
    ASSERT_EQ(tbl4read_record(table, 1), 0);
    EXPECT_DOUBLE_EQ(Number(table, "GT1"), 1.20);
    EXPECT_DOUBLE_EQ(Number(table, "GT2"), 1.00);
    EXPECT_DOUBLE_EQ(Number(table, "GT3"), -0.20);
    tbl4close(table);
  }
}

TEST_F(Codec, IndexedSalesTakeTheirPluNumberFromTheRecord) {
  Register(Bit(3));
  db4table* table = Create('p');
  const JobEntry* row = FindJob('p');
  ASSERT_EQ(row->Command, 0x1F);
  Bytes record(static_cast<size_t>(row->ReceiveSize), 0);
  record[0] = 0x04;
  Bytes sold = Real(1);  // PRED_HODN, so the zero test keeps it
  std::copy(sold.begin(), sold.end(), record.begin() + 36);
  StoreDeviceRecord(table, *row, 1, record.data(), record.size());
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_EQ(Number(table, "PLU"), 5);
}

TEST_F(Codec, StockRecordsBringTheirQuantityFromTheEnd) {
  Register(Bit(3));
  db4table* table = Create('Q');
  const JobEntry* row = FindJob('Q');
  ASSERT_EQ(row->ReceiveSize, 50);
  Bytes record(50, 0);
  record[7] = 'X';  // name
  record[30] = 0xE8;  // price 10.00
  record[31] = 0x03;
  record[46] = 0xDC;  // the register keeps the quantity last: 1.500
  record[47] = 0x05;
  StoreDeviceRecord(table, *row, 1, record.data(), record.size());
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_DOUBLE_EQ(Number(table, "PC_S_DPH"), 10.0);
  EXPECT_DOUBLE_EQ(Number(table, "MNOZSTVO"), 1.5);
}

TEST_F(Codec, ShortDailyReportReadsAsZerosPastItsEnd) {
  Register(Bit(3));
  db4table* table = Create('f');
  const JobEntry* row = FindJob('f');
  ASSERT_EQ(row->ReceiveSize, 376);
  Bytes record = Real(12345);
  record.resize(376, 0xFF);
  // Only the record's own bytes are read: what lies beyond reads as zero.
  std::vector<uint8_t> heap(record);
  StoreDeviceRecord(table, *row, 1, heap.data(), heap.size());
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_DOUBLE_EQ(Number(table, "A_SALE"), 123.45);
  EXPECT_EQ(Number(table, "A_TRAINING"), 0);
  EXPECT_EQ(Number(table, "Q_TRAINING"), 0);
}

TEST_F(Codec, VatLevelBeyondTheRateTableHasNoRate) {
  Register(Bit(3));
  db4table* table = Create('D');
  const JobEntry* row = FindJob('D');
  Bytes record(static_cast<size_t>(row->ReceiveSize), 0);
  record[0] = 'A';
  record[18] = 0x0F;  // VAT level digit 15
  StoreDeviceRecord(table, *row, 1, record.data(), record.size());
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  EXPECT_DOUBLE_EQ(Number(table, "PER_DPH"), -1.0);
}

TEST_F(Codec, SkipZeroDropsEmptyPluRecords) {
  Register(Bit(3));
  const JobEntry* row = FindJob('P');
  Bytes empty(static_cast<size_t>(row->ReceiveSize), 0);
  std::memset(empty.data() + 7, ' ', 18);
  for (int skip : {1, 0}) {
    Setting("SKIPZERO").value = skip;
    db4table* table = Create('P');
    StoreDeviceRecord(table, *row, 1, empty.data(), empty.size());
    EXPECT_EQ(tbl4record_count(table), skip ? 0 : 1);
    tbl4close(table);
  }
}

// Records built from a table: the table is written first, then read back
// into the register form.
class Build : public Codec {
 protected:
  db4table* OneRecord(char letter, const std::vector<std::pair<const char*, double>>& numbers) {
    db4table* table = Create(letter);
    tbl4new_record(table, 0);
    for (const auto& [field, value] : numbers) fld4put_double(tbl4field_by_name(table, field), value);
    tbl4write_new_record(table);
    tbl4read_record(table, 1);
    JobParams.JobMode = '1';
    return table;
  }
};

TEST_F(Build, CashMoveSendsNegativeAmountsAsPayOuts) {
  Register(Bit(16));
  db4table* table = OneRecord('V', {{"N_POUT", 0}, {"N_AMOUNT", -50}});
  std::memset(PacketBuffer.data, 0, 64);
  ASSERT_EQ(BuildDeviceRecord(table, *FindJob('V'), 0, nullptr), 1);
  EXPECT_EQ(PacketBuffer.data[0], 1);
  const uint8_t amount[] = {0x88, 0x13, 0, 0};  // 5000
  EXPECT_EQ(std::memcmp(PacketBuffer.data + 51, amount, 4), 0);
}

TEST_F(Build, VatTableSendsNoRateAsHundred) {
  Register(Bit(16));
  db4table* table = OneRecord('T', {{"NU", 2}, {"P_TAX", -1}});
  RecordList list;
  ASSERT_EQ(BuildDeviceRecord(table, *FindJob('T'), 1, &list), 1);
  ASSERT_EQ(list.size(), 2u);  // entry 0 made up to reach index 2
  EXPECT_EQ(list[1][10], 0x10);
  EXPECT_EQ(list[1][11], 0x27);
  EXPECT_EQ(list[0], Bytes(12, 0));
}

TEST_F(Build, IndexOutsideTheCountIsRefused) {
  Register(Bit(16));
  db4table* table = OneRecord('C', {{"NU", 11}});
  RecordList list;
  EXPECT_EQ(BuildDeviceRecord(table, *FindJob('C'), 1, &list), 0);
  EXPECT_EQ(JobStatus, 212);
  EXPECT_TRUE(list.empty());
}

// The state digit of STATUS becomes 3 for a named PLU, but only on the
// rows that send one PLU per packet; department and VAT level come from
// C_TS and PER_DPH.  STATUS and N_F2 hold 0, so their templates apply.
TEST_F(Build, StateDigitFollowsTheName) {
  struct {
    const char* what;
    int modelBit;
    const char* name;
    size_t at;   // the flag area in the packet's data
    Bytes area;
  } cases[] = {
      // List e and h share 5 bytes after the block number, PLU, EAN and name.
      {"named, one PLU per packet", 0, "CHLIEB", 2 + 2 + 7 + 18, {0x10, 0x01, 0x01, 0x1F, 0x00}},
      {"blank name", 0, "      ", 2 + 2 + 7 + 18, {0x10, 0x01, 0x01, 0x1C, 0x00}},
      // List c, 3 bytes; no block number.
      {"named, packed records", 7, "CHLIEB", 2 + 7 + 18, {0x00, 0xE1, 0x01}},
  };
  TaxRates = {-1, 20, 10, 0, 0, 0, 0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Register(Bit(c.modelBit));
    ResetJobRows();
    JobStatus = 0;
    db4table* table = Create('P');
    ASSERT_NE(table, nullptr);
    tbl4new_record(table, 0);
    fld4put_long(tbl4field_by_name(table, "PLU"), 1);
    fld4put_text(tbl4field_by_name(table, "NAZOV"), c.name);
    fld4put_long(tbl4field_by_name(table, "C_TS"), 2);
    fld4put_double(tbl4field_by_name(table, "PER_DPH"), 20);
    fld4put_long(tbl4field_by_name(table, "STATUS"), 0);
    fld4put_long(tbl4field_by_name(table, "N_F2"), 0);
    fld4put_double(tbl4field_by_name(table, "PC_S_DPH"), 1);
    ASSERT_EQ(tbl4write_new_record(table), 0);
    ASSERT_EQ(tbl4read_record(table, 1), 0);
    JobParams.JobMode = '1';
    std::memset(PacketBuffer.data, 0, 64);
    ASSERT_EQ(BuildDeviceRecord(table, *FindJob('P'), 0, nullptr), 1) << JobStatus;
    EXPECT_EQ(Bytes(PacketBuffer.data + c.at, PacketBuffer.data + c.at + c.area.size()), c.area);
    tbl4close(table);
  }
}

// A PLU table as another tool wrote it: each case puts its text, byte for
// byte, into one numeric column of a register with 2 price decimals, and
// looks at that field's bytes in the record built for the register (block
// number, PLU at 2, EAN at 4, name, flags, price at 34) or at the job's end.
struct FieldTextCase {
  const char* column;
  int length;
  int decimals;
  const char* text;  // right-aligned into the column when shorter
  int status;        // 0: the record is built
  Bytes sent;        // the field's bytes
};

const FieldTextCase FieldTextCases[] = {
    // Prices: numbers are read whole, blank is 0.
    {"PC_S_DPH", 11, 2, "1.20", 0, {0x78, 0, 0, 0}},
    {"PC_S_DPH", 11, 2, "1.20       ", 0, {0x78, 0, 0, 0}},
    {"PC_S_DPH", 11, 2, "+1.20", 0, {0x78, 0, 0, 0}},
    {"PC_S_DPH", 11, 2, "-1.20", 0, {0x88, 0xFF, 0xFF, 0xFF}},
    {"PC_S_DPH", 3, 2, ".50", 0, {0x32, 0, 0, 0}},
    {"PC_S_DPH", 11, 2, "12.", 0, {0xB0, 0x04, 0, 0}},
    {"PC_S_DPH", 11, 2, "", 0, {0, 0, 0, 0}},
    {"PC_S_DPH", 255, 2, "1.20", 0, {0x78, 0, 0, 0}},
    {"PC_S_DPH", 255, 2, "16777217.25", 0, {0x7D, 0, 0, 0x64}},
    {"PC_S_DPH", 11, 2, "42949672.94", 0, {0xFE, 0xFF, 0xFF, 0xFF}},
    // Texts that are no number end the job before anything is sent.
    {"PC_S_DPH", 11, 2, "0,12", 212, {}},
    {"PC_S_DPH", 11, 2, "1,89", 212, {}},
    {"PC_S_DPH", 11, 2, "1.234,50", 212, {}},
    {"PC_S_DPH", 11, 2, "1 234.50", 212, {}},
    {"PC_S_DPH", 8, 2, "********", 212, {}},
    {"PC_S_DPH", 11, 2, "1.5e1", 212, {}},
    {"PC_S_DPH", 11, 2, "1.2.3", 212, {}},
    {"PC_S_DPH", 11, 2, "-", 212, {}},
    {"PC_S_DPH", 11, 2, ".", 212, {}},
    // Scaled above 4294967294.
    {"PC_S_DPH", 11, 2, "42949672.95", 214, {}},
    // EAN codes: the whole number right-aligned, a zero fraction dropped.
    {"EAN_KOD", 13, 0, "8580000000017", 0, {0x08, 0x58, 0, 0, 0, 0, 0x17}},
    {"EAN_KOD", 16, 2, "8580000000017.00", 0, {0x08, 0x58, 0, 0, 0, 0, 0x17}},
    {"EAN_KOD", 13, 0, "12           ", 0, {0, 0, 0, 0, 0, 0, 0x12}},
    {"EAN_KOD", 18, 0, "00012345678901234", 0, {0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34}},
    {"EAN_KOD", 13, 0, "", 0, {0, 0, 0, 0, 0, 0, 0}},
    {"EAN_KOD", 13, 2, "12.50", 212, {}},
    {"EAN_KOD", 13, 0, "-12", 212, {}},
    {"EAN_KOD", 13, 0, "+12", 212, {}},
    {"EAN_KOD", 13, 0, "12AB", 212, {}},
    {"EAN_KOD", 13, 0, "1,5", 212, {}},
    {"EAN_KOD", 15, 0, "123456789012345", 214, {}},
    // The PLU number and the VAT rate are numbers too.
    {"PLU", 5, 0, "  7  ", 0, {0x07, 0}},
    {"PLU", 5, 0, "1,5", 212, {}},
    {"PER_DPH", 5, 2, "20,00", 212, {}},
};

void PrintTo(const FieldTextCase& c, std::ostream* os) { *os << c.column << " '" << c.text << "'"; }

class FieldText : public Build, public ::testing::WithParamInterface<FieldTextCase> {};

TEST_P(FieldText, ReachesTheRegisterWholeOrEndsTheJob) {
  const FieldTextCase& c = GetParam();
  Register(Bit(0));
  TaxRates = {-1, 20, 10, 0, 0, 0, 0, 0};
  std::vector<testsupport::DbfColumn> columns = {
      {"PLU", 'N', 5, 0}, {"EAN_KOD", 'N', 13, 0}, {"NAZOV", 'C', 18, 0}, {"PER_DPH", 'N', 5, 2},
      {"PC_S_DPH", 'N', 11, 2}};
  std::vector<std::string> row = {"1", "12", "Chlieb", "20.00", "1.00"};
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name != c.column) continue;
    columns[i].length = c.length;
    columns[i].decimals = c.decimals;
    row[i] = c.text;
  }
  name_ = dir_ + "/TP.DBF";
  testsupport::WriteDbf(name_, columns, {row});
  TableArgument = name_.c_str();
  JobParams.JobMode = '1';
  db4table* table = OpenJobTable('P');
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  std::memset(PacketBuffer.data, 0xAA, 64);

  const int built = BuildDeviceRecord(table, *FindJob('P'), 0, nullptr);
  EXPECT_EQ(JobStatus, c.status);
  EXPECT_EQ(built, c.status == 0 ? 1 : 0);
  if (c.status == 0) {
    const size_t at = std::string(c.column) == "PLU" ? 2 : std::string(c.column) == "EAN_KOD" ? 4 : 34;
    EXPECT_EQ(Bytes(PacketBuffer.data + at, PacketBuffer.data + at + c.sent.size()), c.sent);
  }
  tbl4close(table);
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldText, ::testing::ValuesIn(FieldTextCases));

// Whole numbers and flag digits of a table another tool wrote, on a
// register of model bit 23: each case puts its text into one column of the
// job's table and looks at the bytes built at `at` in the packet's data, or
// at the job's end.  P: flag area at 29, 3 bytes (STATUS list f, N_F2 list
// m, 4 VAT levels), no name or VAT rate.  F: sale record, unit at 18, mode
// at 31.  Z: the closing's byte.
struct WholeTextCase {
  char job;
  const char* column;
  int length;
  int decimals;
  const char* text;  // right-aligned into the column when shorter
  int status;        // 0: the record is built
  size_t at;
  Bytes sent;
};

// The PLU's flag area from blank STATUS and N_F2: the templates "010000"
// and "101" (VAT level 0 packed as 4 in bits 15-18, bit 11 set).
const Bytes FlagTemplates = {0x00, 0x08, 0x02};
// STATUS 220111 with N_F2's template: VAT level 2 (bit 16), department 2
// (1 in bits 0-4), bit 9, state 1 (bit 19), bit 21; bit 11.
const Bytes Flags220111 = {0x01, 0x0A, 0x29};

const WholeTextCase WholeTextCases[] = {
    // STATUS: its whole number's digits right-aligned over the template.
    {'P', "STATUS", 6, 0, "220111", 0, 29, Flags220111},
    {'P', "STATUS", 8, 0, "  220111", 0, 29, Flags220111},
    {'P', "STATUS", 8, 0, "220111  ", 0, 29, Flags220111},
    {'P', "STATUS", 8, 1, "220111.0", 0, 29, Flags220111},
    {'P', "STATUS", 8, 0, "00220111", 0, 29, Flags220111},
    {'P', "STATUS", 6, 0, "", 0, 29, FlagTemplates},
    {'P', "STATUS", 6, 0, "0", 0, 29, FlagTemplates},
    {'P', "STATUS", 6, 2, "0.00", 0, 29, FlagTemplates},
    {'P', "STATUS", 6, 0, "******", 212, 0, {}},
    {'P', "STATUS", 6, 0, "22,111", 212, 0, {}},
    {'P', "STATUS", 6, 0, "22X111", 212, 0, {}},
    {'P', "STATUS", 6, 0, "22 111", 212, 0, {}},
    {'P', "STATUS", 6, 0, "-20111", 212, 0, {}},
    {'P', "STATUS", 7, 0, "+220111", 212, 0, {}},
    {'P', "STATUS", 8, 1, "220111.1", 212, 0, {}},
    // N_F2 211: bits 12, 10 and 11.
    {'P', "N_F2", 3, 0, "211", 0, 29, {0x00, 0x1C, 0x02}},
    {'P', "N_F2", 5, 0, "211  ", 0, 29, {0x00, 0x1C, 0x02}},
    {'P', "N_F2", 3, 0, "***", 212, 0, {}},
    {'P', "N_F2", 3, 0, "1,1", 212, 0, {}},
    {'P', "N_F2", 3, 0, "1X1", 212, 0, {}},
    // The department: 3 packs 2 into bits 0-4.
    {'P', "C_TS", 2, 0, "3", 0, 29, {0x02, 0x08, 0x02}},
    {'P', "C_TS", 4, 1, "3.0", 0, 29, {0x02, 0x08, 0x02}},
    {'P', "C_TS", 4, 1, "3.9", 212, 0, {}},
    {'P', "C_TS", 10, 0, "4294967299", 212, 0, {}},
    // The PLU number.
    {'P', "PLU", 5, 1, "7.0", 0, 2, {0x07, 0x00}},
    {'P', "PLU", 5, 1, "7.5", 212, 0, {}},
    {'P', "PLU", 10, 0, "4294967297", 212, 0, {}},
    // One-byte numbers hold 0 to 255; the sale's unit is sent less 1.
    {'Z', "N_ZREP", 3, 0, "255", 0, 0, {0xFF}},
    {'Z', "N_ZREP", 3, 0, "  0", 0, 0, {0x00}},
    {'Z', "N_ZREP", 3, 1, "1.0", 0, 0, {0x01}},
    {'Z', "N_ZREP", 3, 0, "256", 214, 0, {}},
    {'Z', "N_ZREP", 3, 0, "300", 214, 0, {}},
    {'Z', "N_ZREP", 3, 0, "-1", 214, 0, {}},
    {'Z', "N_ZREP", 3, 1, "1.5", 212, 0, {}},
    {'F', "N_UNIT", 3, 0, "256", 0, 18, {0xFF}},
    {'F', "N_UNIT", 3, 0, "0", 0, 18, {0x00}},
    {'F', "N_UNIT", 3, 0, "257", 214, 0, {}},
    // The sale mode.
    {'F', "MOD", 3, 1, "2.0", 0, 31, {0x02}},
    {'F', "MOD", 3, 1, "1.5", 212, 0, {}},
};

void PrintTo(const WholeTextCase& c, std::ostream* os) { *os << c.job << " " << c.column << " '" << c.text << "'"; }

class WholeText : public Build, public ::testing::WithParamInterface<WholeTextCase> {};

TEST_P(WholeText, ReachesTheRegisterWholeOrEndsTheJob) {
  const WholeTextCase& c = GetParam();
  Register(Bit(23));
  ResetJobRows();
  std::vector<testsupport::DbfColumn> columns;
  std::vector<std::string> row;
  if (c.job == 'P') {
    columns = {{"PLU", 'N', 5, 0}, {"C_TS", 'N', 2, 0}, {"STATUS", 'N', 6, 0}, {"N_F2", 'N', 3, 0}};
    row = {"1", "", "", ""};
  } else if (c.job == 'F') {
    columns = {{"N_UNIT", 'N', 3, 0}, {"MOD", 'N', 1, 0}};
    row = {"1", "0"};
  } else {
    columns = {{"N_ZREP", 'N', 3, 0}};
    row = {"1"};
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name != c.column) continue;
    columns[i].length = c.length;
    columns[i].decimals = c.decimals;
    row[i] = c.text;
  }
  name_ = dir_ + "/T" + std::string(1, c.job) + ".DBF";
  testsupport::WriteDbf(name_, columns, {row});
  TableArgument = name_.c_str();
  JobParams.JobMode = '1';
  db4table* table = OpenJobTable(c.job);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(tbl4read_record(table, 1), 0);
  std::memset(PacketBuffer.data, 0, 64);

  const int built = BuildDeviceRecord(table, *FindJob(c.job), 0, nullptr);
  EXPECT_EQ(JobStatus, c.status);
  EXPECT_EQ(built, c.status == 0 ? 1 : 0);
  if (c.status == 0) {
    EXPECT_EQ(Bytes(PacketBuffer.data + c.at, PacketBuffer.data + c.at + c.sent.size()), c.sent);
  }
  tbl4close(table);
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeText, ::testing::ValuesIn(WholeTextCases));

}  // namespace
