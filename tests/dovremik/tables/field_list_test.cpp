/*
 * Tests BuildFieldList, which makes a null-terminated db4field_info column list from a register's
 * info record and a job row found by FindJob, and sets SkipZeroFirst and SkipZeroLast. Columns
 * copies a list into comparable values, and PrintTo lets gtest show them in failure messages. The
 * cases show widths and decimals taken from the info record (name lengths, price and amount
 * decimals, clerk and department counts) and from the register variant that TestRegister picks.
 */
#include "dovremik/tables/field_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dovremik/job_state.h"
#include "test_register.h"

namespace {

struct Column {
  std::string name;
  char type;
  int length, decimals;
  bool operator==(const Column&) const = default;
};

// Stops at the entry with a null name, which ends every list.
std::vector<Column> Columns(const db4field_info* list) {
  std::vector<Column> columns;
  for (; list->name; ++list) columns.push_back({list->name, list->type, list->length, list->decimals});
  return columns;
}

// Failure messages show a column as, for example, "PLU N 5.0".
void PrintTo(const Column& c, std::ostream* os) {
  *os << c.name << " " << c.type << " " << c.length << "." << c.decimals;
}

class FieldListTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetJobState(); }
};

// A PLU name length of 18 gives NAZOV width 18, and 3 price decimals give PC_S_DPH 11.3.
TEST_F(FieldListTest, PluColumnsTakeTheRegistersWidthsAndDecimals) {
  RegisterInfoRecord info = TestRegister(0);
  info.PluNameLength = 18;
  info.PriceDecimals = 3;
  const JobEntry* row = FindJob(info, 'P');
  ASSERT_NE(row, nullptr);
  std::vector<Column> expected = {
      {"PLU", 'N', 5, 0},    {"EAN_KOD", 'N', 13, 0}, {"NAZOV", 'C', 18, 0},   {"C_TS", 'N', 2, 0},
      {"PER_DPH", 'N', 5, 2}, {"STATUS", 'N', 6, 0},  {"N_F2", 'N', 5, 0},     {"PC_S_DPH", 'N', 11, 3},
  };
  EXPECT_EQ(Columns(BuildFieldList(info, *row)), expected);
  EXPECT_EQ(SkipZeroFirst, 2);
  EXPECT_EQ(SkipZeroLast, 3);
}

// With 0 price decimals, PC_S_DPH is 11 wide with no decimals, and N_F2 is 7 wide.
TEST_F(FieldListTest, FlagColumnsWithoutAFlagLayoutKeepTheLayoutWidth) {
  RegisterInfoRecord info = TestRegister(7);
  info.PriceDecimals = 0;
  const JobEntry* row = FindJob(info, 'P');
  ASSERT_NE(row, nullptr);
  std::vector<Column> columns = Columns(BuildFieldList(info, *row));
  ASSERT_EQ(columns.size(), 8u);
  EXPECT_EQ(columns[5], (Column{"STATUS", 'N', 6, 0}));
  EXPECT_EQ(columns[6], (Column{"N_F2", 'N', 7, 0}));
  EXPECT_EQ(columns[7], (Column{"PC_S_DPH", 'N', 11, 0}));
}

// The amount decimals go to PRED_HODN, while PRED_MNOZ keeps 3.
TEST_F(FieldListTest, ReportColumnsTakeTheAmountDecimals) {
  RegisterInfoRecord info = TestRegister(16);
  info.AmountDecimals = 1;
  const JobEntry* row = FindJob(info, 'p');
  ASSERT_NE(row, nullptr);
  std::vector<Column> columns = Columns(BuildFieldList(info, *row));
  ASSERT_EQ(columns.size(), 12u);
  EXPECT_EQ(columns[5], (Column{"STATUS", 'N', 7, 0}));
  EXPECT_EQ(columns[6], (Column{"N_F2", 'N', 1, 0}));
  EXPECT_EQ(columns[7], (Column{"N_LNK", 'N', 5, 0}));
  EXPECT_EQ(columns[9], (Column{"PRED_HODN", 'N', 12, 1}));
  EXPECT_EQ(columns[10], (Column{"PRED_MNOZ", 'N', 12, 3}));
  EXPECT_EQ(SkipZeroFirst, 10);
  EXPECT_EQ(SkipZeroLast, 12);
}

// The department name length gives N_TS its width, and this job leaves both skip values at 0.
TEST_F(FieldListTest, DepartmentColumns) {
  RegisterInfoRecord info = TestRegister(3);
  info.DepartmentNameLength = 20;
  info.DepartmentCount = 99;
  std::vector<Column> expected = {
      {"C_TS", 'N', 2, 0}, {"N_TS", 'C', 20, 0}, {"PER_DPH", 'N', 5, 2},
      {"STATUS", 'N', 5, 0}, {"PC_S_DPH", 'N', 10, 2},
  };
  EXPECT_EQ(Columns(BuildFieldList(info, *FindJob(info, 'D'))), expected);
  EXPECT_EQ(SkipZeroFirst, 0);
  EXPECT_EQ(SkipZeroLast, 0);
}

// The first column is as wide as the relevant count has digits. 'C' follows the clerks (9 gives 1,
// 10 gives 2, 255 gives 3) and 'D' follows the departments (99 gives 2, 100 gives 3). 'U' and 'K'
// take 1 and 2 whatever the counts.
TEST_F(FieldListTest, AnIndexColumnHoldsTheRegistersCount) {
  struct { char letter; int clerks, departments, width; } cases[] = {
      {'C', 9, 20, 1}, {'C', 10, 20, 2}, {'c', 12, 20, 2}, {'C', 255, 20, 3},
      {'D', 8, 99, 2}, {'d', 8, 100, 3}, {'U', 255, 999, 1}, {'K', 255, 999, 2},
  };
  for (const auto& c : cases) {
    ResetJobRows();
    RegisterInfoRecord info = TestRegister(3);
    info.ClerkCount = static_cast<uint8_t>(c.clerks);
    info.DepartmentCount = static_cast<uint16_t>(c.departments);
    db4field_info* list = BuildFieldList(info, *FindJob(info, c.letter));
    EXPECT_EQ(list[0].length, c.width) << c.letter << " " << c.clerks << " " << c.departments;
    EXPECT_EQ(list[0].type, 'N');
  }
}

// 63 numeric columns end with Q_TRAINING and a null name at index 63. Columns whose names start
// with 'A' are 12 wide with the amount decimals, and the rest are 8 wide with none.
TEST_F(FieldListTest, TheDailyReportFillsTheWholeList) {
  RegisterInfoRecord info = TestRegister(16);
  info.AmountDecimals = 3;
  db4field_info* list = BuildFieldList(info, *FindJob(info, 'f'));
  for (int i = 0; i < 63; ++i) {
    ASSERT_NE(list[i].name, nullptr) << i;
    EXPECT_EQ(list[i].type, 'N');
    bool amount = list[i].name[0] == 'A';
    EXPECT_EQ(list[i].length, amount ? 12 : 8) << list[i].name;
    EXPECT_EQ(list[i].decimals, amount ? 3 : 0) << list[i].name;
  }
  EXPECT_EQ(list[63].name, nullptr);
  EXPECT_STREQ(list[62].name, "Q_TRAINING");
}

// The list begins with its terminator, and a SkipZeroFirst left at 7 is cleared to 0.
TEST_F(FieldListTest, TheJournalJobHasNoColumns) {
  RegisterInfoRecord info = TestRegister(3);
  SkipZeroFirst = 7;
  db4field_info* list = BuildFieldList(info, *FindJob(info, 'a'));
  EXPECT_EQ(list[0].name, nullptr);
  EXPECT_EQ(SkipZeroFirst, 0);
}

}  // namespace
