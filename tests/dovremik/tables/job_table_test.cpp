/*
 * Tests of the built-in JobTable and of FindJob, which picks a row by job letter and the
 * register's model bit and fits that row's count, record sizes and layout widths to the register.
 * The fixture's SetUp calls ResetJobState before each test, so rows fitted in one test never reach
 * the next. The tests cover the table's shape and the lookup order. They check that fitting
 * happens once per run on rows apart from JobTable, until ResetJobRows. They also check that
 * layout fields add up to the record sizes, and cover slot jobs, allowed modes and the letter
 * lists for decimals and VAT rates.
 */
#include "dovremik/tables/job_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dovremik/job_state.h"
#include "dovremik/tables/flag_fields.h"
#include "dovremik/tables/job_layouts.h"
#include "test_register.h"

namespace {

class JobTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetJobState(); }
};

// Returns the 1-based number of the first JobTable row equal in letter, command, model mask,
// receive size and count, or -1. A fitted row whose count or receive size was changed therefore
// matches no row.
int RowNumber(const JobEntry* row) {
  // Rows are told apart by what the table holds, not by address (copies).
  for (int i = 0; JobTable[i].Letter != 0; ++i) {
    const JobEntry& t = JobTable[i];
    if (t.Letter == row->Letter && t.Command == row->Command && t.ModelMask == row->ModelMask &&
        t.ReceiveSize == row->ReceiveSize && t.Count == row->Count)
      return i + 1;
  }
  // -1 fails every EXPECT_EQ against a real row number, which is always at least 1.
  return -1;
}

// Walks up to the row whose Letter is 0. Every row needs a description and a Modes value of 1, 2,
// 3 or 5.
TEST_F(JobTableTest, HoldsFortyFourRowsThenTheEnd) {
  int rows = 0;
  while (JobTable[rows].Letter != 0) {
    const JobEntry& row = JobTable[rows];
    EXPECT_NE(row.Description, nullptr);
    EXPECT_TRUE(row.Modes == 1 || row.Modes == 2 || row.Modes == 3 || row.Modes == 5) << row.Letter;
    // Compares two booleans, so the layout must be null on the 'a' row and present on every other
    // row.
    EXPECT_EQ(row.Layout == nullptr, row.Letter == 'a');
    ++rows;
  }
  EXPECT_EQ(rows, 44);
}

// One lookup: a job letter, the bit set in the register's model mask, and the row FindJob must
// return.
struct FindCase {
  char letter;
  int modelBit;
  int row;  // 1-based row of JobTable, 0: none
};

// A letter can own several rows with different model masks, and the first row whose mask holds the
// bit wins. For example, 'P' with bit 7 gives row 9, bits 3 and 12 give row 10, and bits 16 and 22
// give row 11. 'Q' with bit 7 gives no row. The last cases check that unknown letters and '\0'
// find nothing, so the terminating row is never returned.
TEST_F(JobTableTest, FindJobTakesTheFirstRowOfTheLetterAndModel) {
  const FindCase cases[] = {
      {'P', 7, 9},   {'P', 3, 10},  {'P', 12, 10}, {'P', 16, 11}, {'P', 22, 11},
      {'Q', 7, 0},   {'Q', 22, 0},  {'Q', 3, 12},  {'Q', 23, 13},
      {'L', 4, 1},   {'L', 12, 1},  {'L', 0, 2},   {'L', 19, 3},  {'L', 16, 4},
      {'B', 3, 0},   {'B', 16, 5},  {'K', 0, 0},   {'K', 2, 16},  {'K', 25, 17},
      {'F', 7, 0},   {'F', 22, 0},  {'F', 16, 14}, {'V', 3, 0},   {'V', 20, 18},
      {'X', 15, 20}, {'X', 16, 21}, {'c', 19, 23}, {'c', 24, 24}, {'c', 25, 25},
      {'c', 10, 26}, {'c', 11, 27}, {'c', 5, 28},  {'c', 22, 0},  {'t', 3, 30},
      {'t', 30, 31}, {'p', 22, 32}, {'p', 3, 33},  {'p', 16, 34}, {'q', 7, 35},
      {'q', 9, 36},  {'q', 31, 37}, {'f', 16, 41}, {'f', 3, 42},  {'m', 16, 0},
      {'m', 3, 43},  {'a', 31, 44}, {'x', 3, 0},   {'0', 3, 0},   {'\0', 3, 0},
  };
  for (const FindCase& c : cases) {
    RegisterInfoRecord info = TestRegister(c.modelBit);
    info.PluCount = 0;  // nothing fitted: the rows stay as built in
    const JobEntry* row = FindJob(info, c.letter);
    SCOPED_TRACE(std::string(1, c.letter) + " bit " + std::to_string(c.modelBit));
    if (c.row == 0) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr);
    // RowNumber compares count and receive size as well, so this also confirms that FindJob left
    // those two values as built in.
    EXPECT_EQ(RowNumber(row), c.row);
    EXPECT_EQ(row->RecordFlags, JobTable[c.row - 1].RecordFlags);
    EXPECT_EQ(row->SendSize, JobTable[c.row - 1].SendSize);
  }
}

// A mask of 0 shares no bit with any row, so FindJob must return null for the letter of every row.
TEST_F(JobTableTest, ARegisterOnlyTheSpareModelRowHoldsHasNoJobs) {
  RegisterInfoRecord info = TestRegister(0);
  info.ModelMask = 0;
  for (const JobEntry* row = JobTable; row->Letter != 0; ++row) EXPECT_EQ(FindJob(info, row->Letter), nullptr);
}

// One fitting case: a register and what the fitted row must hold. `field` indexes the row's
// Layout, and `width` is that field's expected length.
struct FitCase {
  char letter;
  RegisterInfoRecord info;
  int count, sendSize, receiveSize;
  int field;   // index of a fitted layout field, -1 none
  int width;
};

// Starts from TestRegister(bit) and lets a captureless lambda, converted to a function pointer,
// change a few counts.
RegisterInfoRecord With(int bit, void (*change)(RegisterInfoRecord&)) {
  RegisterInfoRecord info = TestRegister(bit);
  change(info);
  return info;
}

// Worked numbers: 'P' on bit 0 with names of 14 and EAN 13 gives send 32 and receive 34, with
// field 1 of width 13. Names of 18 give 36 and 38, and field 2 of width 18. EAN 8 gives send 27,
// while EAN 14 keeps 32. 'd' with 40 departments takes count 40 from DepartmentCount. With
// PluCount 0, 'P' keeps 30/32 and width 14, even for names of 18.
TEST_F(JobTableTest, FindJobFitsTheRowToTheRegister) {
  const FitCase cases[] = {
      // 20-character department names: N_TS 20 wide, 26 bytes out, 58 in.
      {'d', With(3, [](RegisterInfoRecord& r) { r.DepartmentCount = 40; r.DepartmentNameLength = 20; }),
       40, 26, 58, 1, 20},
      {'D', With(3, [](RegisterInfoRecord& r) { r.DepartmentNameLength = 20; }), 20, 26, 58, 1, 20},
      // EAN 13, names of 18, a 5-byte flag area: 6 bytes more.
      {'P', With(0, [](RegisterInfoRecord& r) { r.PluNameLength = 18; }), 2400, 36, 38, 2, 18},
      {'P', With(0, [](RegisterInfoRecord&) {}), 2400, 32, 34, 1, 13},
      {'P', With(7, [](RegisterInfoRecord& r) { r.PluCount = 1000; }), 1000, 30, 32, 2, 14},
      {'P', With(12, [](RegisterInfoRecord& r) { r.EanLength = 14; }), 2400, 32, 34, 1, 14},
      {'P', With(9, [](RegisterInfoRecord& r) { r.EanLength = 8; }), 2400, 27, 29, 1, 8},
      {'Q', With(16, [](RegisterInfoRecord& r) { r.PluNameLength = 20; }), 2400, 42, 52, 2, 20},
      {'q', With(3, [](RegisterInfoRecord&) {}), 2400, 2, 46, 2, 14},
      {'F', With(16, [](RegisterInfoRecord& r) { r.PluNameLength = 18; }), 2400, 32, 0, 0, 18},
      {'C', With(5, [](RegisterInfoRecord& r) { r.ClerkCount = 12; }), 12, 10, 10, -1, 0},
      {'c', With(5, [](RegisterInfoRecord& r) { r.ClerkCount = 12; }), 12, 0, 34, -1, 0},
      {'T', With(5, [](RegisterInfoRecord&) {}), 4, 12, 68, -1, 0},
      {'U', With(5, [](RegisterInfoRecord&) {}), 8, 3, 3, -1, 0},
      {'X', With(5, [](RegisterInfoRecord&) {}), 10, 24, 24, -1, 0},
      // A register without PLUs fills in nothing.
      {'C', With(5, [](RegisterInfoRecord& r) { r.PluCount = 0; }), 0, 10, 10, -1, 0},
      {'P', With(0, [](RegisterInfoRecord& r) { r.PluCount = 0; r.PluNameLength = 18; }), 0, 30, 32, 2, 14},
  };
  for (const FitCase& c : cases) {
    // A row is fitted only once per run, so without this reset the previous case's values would
    // stay in place.
    ResetJobRows();
    SCOPED_TRACE(std::string(1, c.letter) + " mask " + std::to_string(c.info.ModelMask));
    const JobEntry* row = FindJob(c.info, c.letter);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Count, c.count);
    EXPECT_EQ(row->SendSize, c.sendSize);
    EXPECT_EQ(row->ReceiveSize, c.receiveSize);
    if (c.field >= 0) {
      // Checked through the returned row's Layout, which is fitted along with the sizes.
      EXPECT_EQ(row->Layout[c.field].length, c.width);
    }
  }
}

// 'p' on bit 0 with names of 18 is fitted to receive 52.
TEST_F(JobTableTest, ARowIsFittedOncePerRunAndTheBuiltInTableStays) {
  RegisterInfoRecord info = TestRegister(0);
  info.PluNameLength = 18;
  JobEntry* row = FindJob(info, 'p');
  ASSERT_NE(row, nullptr);
  // The command confirms that the row found is the expected 'p' row.
  ASSERT_EQ(row->Command, 0x1F);
  EXPECT_EQ(row->ReceiveSize, 52);
  // The driver sets the count of PLUs with sales; none had any.
  row->Count = 0;
  // A second lookup returns the same pointer without fitting again, so the count the caller wrote
  // survives.
  EXPECT_EQ(FindJob(info, 'p'), row);
  EXPECT_EQ(row->ReceiveSize, 52);
  EXPECT_EQ(row->Count, 0);
  EXPECT_EQ(FindJob(info, 'P')->SendSize, 36);
  EXPECT_EQ(FindJob(info, 'P')->SendSize, 36);

  // JobTable[32] is row 33, the 'p' row. It and row 10, the 'P' row, keep their built-in sizes,
  // and LayoutPlu keeps width 14, so fitting works on separate copies of rows and layouts.
  EXPECT_EQ(JobTable[32].ReceiveSize, 46);
  EXPECT_EQ(JobTable[32].Count, 0);
  EXPECT_EQ(JobTable[9].SendSize, 30);
  EXPECT_EQ(LayoutPlu[2].length, 14);

  ResetJobRows();
  // After the reset the next lookup fits again and widens the name field to 18.
  EXPECT_EQ(FindJob(info, 'P')->Layout[2].length, 18);
}

// Bytes of a record written by the layout, the flag fields together
// taking `flagArea` bytes.
int WrittenBytes(const JobEntry& row, int flagArea) {
  // Only 'F' rows count the 'T' field (2 bytes), and only 'P' and 'Q' rows count the 'I' field (2
  // bytes). Elsewhere both add nothing.
  bool sale = row.Letter == 'F';
  bool indexed = row.Letter == 'P' || row.Letter == 'Q';
  int bytes = 0;
  bool flags = false;
  // A layout ends at the field whose name is null.
  for (const db4field_info* f = row.Layout; f->name; ++f) {
    switch (f->type) {
      case 'I': bytes += indexed ? 2 : 0; break;
      case 'C': bytes += f->length; break;
      // Two digits packed per byte, rounded up: a length of 13 takes 7 bytes.
      case 'E': bytes += (f->length + 1) / 2; break;
      case 'B': case 'M': bytes += 1; break;
      case 'N': bytes += 2; break;
      case 'Q': case 'P': bytes += 4; break;
      case 'A': bytes += 8; break;
      case 'T': bytes += sale ? 2 : 0; break;
      // All 'F' fields share one flag area, so its bytes are added only for the first one.
      case 'F': if (!flags) bytes += flagArea; flags = true; break;
      default: break;
    }
  }
  return bytes;
}

// Rows without a layout are skipped. When bit 2 of Modes is set, the layout with a flag area of 2
// for 'D' and 3 for other letters must equal SendSize. For the letters g, n, o and f, the layout
// without a flag area must equal ReceiveSize, except on rows whose ReceiveSize is 376.
TEST_F(JobTableTest, LayoutsAddUpToTheRecordSizes) {
  for (const JobEntry* row = JobTable; row->Letter != 0; ++row) {
    if (!row->Layout) continue;
    SCOPED_TRACE(std::string(1, row->Letter) + " " + std::to_string(row - JobTable + 1));
    int flagArea = row->Letter == 'D' ? 2 : 3;
    if (row->Modes & 2) {
      EXPECT_EQ(WrittenBytes(*row, flagArea), row->SendSize);
    }
    if (std::strchr("gnof", row->Letter) && row->ReceiveSize != 376) {
      EXPECT_EQ(WrittenBytes(*row, 0), row->ReceiveSize);
    }
  }
}

// A mask of all ones matches every row's mask, so each letter finds its first row. According to
// the cases, 'P' accepts modes '0' and '1' but not '2', '3' or '/', and 'F' accepts only '1'.
TEST_F(JobTableTest, SlotJobsAndModes) {
  RegisterInfoRecord info = TestRegister(0);
  info.ModelMask = 0xFFFFFFFF;
  for (char letter : std::string("CTDUKXcdt")) EXPECT_TRUE(IsSlotJob(*FindJob(info, letter))) << letter;
  for (char letter : std::string("PQpqFLBIZgfmnoa")) EXPECT_FALSE(IsSlotJob(*FindJob(info, letter))) << letter;

  struct { char letter, mode; bool allowed; } modes[] = {
      {'P', '0', true}, {'P', '1', true}, {'P', '2', false}, {'P', '3', false}, {'F', '0', false},
      {'F', '1', true}, {'p', '2', true}, {'p', '1', false}, {'I', '1', false}, {'a', '2', true},
      {'Z', '0', false}, {'V', '1', true}, {'P', '/', false},
  };
  for (const auto& m : modes)
    EXPECT_EQ(JobAllowsMode(*FindJob(info, m.letter), m.mode), m.allowed) << m.letter << m.mode;
}

// Membership is a plain strchr in each letter list. 'V', 'g' and 'c' read decimals but not VAT
// rates.
TEST_F(JobTableTest, JobsThatReadDecimalsAndVatRates) {
  struct { char letter; bool decimals, rates; } cases[] = {
      {'q', true, true},   {'p', true, true},  {'P', true, true},  {'D', true, true},
      {'u', true, true},   {'V', true, false}, {'g', true, false}, {'c', true, false},
      {'C', false, false}, {'T', false, false}, {'a', false, false}, {'I', false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::strchr(DecimalsJobLetters, c.letter) != nullptr, c.decimals) << c.letter;
    EXPECT_EQ(std::strchr(TaxRateJobLetters, c.letter) != nullptr, c.rates) << c.letter;
  }
}

}  // namespace
