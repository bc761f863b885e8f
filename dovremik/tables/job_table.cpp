/*
 * Holds the built-in job rows and hands out per-run copies fitted to the connected register.
 * CopyRows duplicates each JobTable row with its own layout array, and RunRows keeps the copies in
 * one static vector. FindJob picks the first row whose letter and model mask match and fits it on
 * first lookup through FitToRegister. Because fitting edits only the copies, ResetJobRows restores
 * the built-in sizes by recopying.
 */
#include "dovremik/tables/job_table.h"

#include <cctype>
#include <vector>

#include "dovremik/tables/flag_fields.h"
#include "dovremik/tables/job_layouts.h"

namespace {

// The mask of models first to last as BitRange builds it; AllModels covers bits 0 to 31.
constexpr uint32_t Models(int first, int last) { return static_cast<uint32_t>(BitRange(first, last)); }
constexpr uint32_t Model(int bit) { return Models(bit, bit); }
constexpr uint32_t AllModels = Models(0, 31);

// Modes
constexpr uint8_t Read = 1, Write = 2, Zero = 4;
// ReadZero (5) allows modes '0' and '2' but not '1'.
constexpr uint8_t ReadWrite = Read | Write, ReadZero = Read | Zero;
constexpr uint32_t Single = SingleRecordPackets;

}  // namespace

// A Count of 0 makes FindJob take the count from the register, so rows with a fixed count, such as
// the single header record or the 8 units, are never fitted. Rows sharing a letter may overlap in
// mask, as the last 'c' row covers 0 to 15 after narrower ones, so table order decides which size
// a model gets.
constexpr JobEntry JobTable[45] = {
    {'L', 0x00, 0, ReadWrite, "hlavičky", 0, LayoutHeader6, 1, 144, 144, Models(4, 9) | Model(12)},
    {'L', 0x00, 0, ReadWrite, "hlavičky", 0, LayoutHeader9, 1, 216, 216, Models(0, 15)},
    {'L', 0x38, 0, ReadWrite, "hlavičky", 0, LayoutHeaderN6, 1, 145, 145, Models(19, 24)},
    {'L', 0x38, 0, ReadWrite, "hlavičky", 0, LayoutHeaderN9, 1, 217, 217, Models(16, 31)},
    {'B', 0x30, 0, ReadWrite, "hlavičky", 0, LayoutHeaderN5, 1, 121, 121, Models(16, 31)},
    {'C', 0x02, 0, ReadWrite, "pokladníkov", 0, LayoutClerk, 0, 10, 10, AllModels},
    {'T', 0x05, 0, ReadWrite, "sadzieb DPH", 0, LayoutVat, 0, 12, 68, AllModels},
    {'D', 0x04, 0, ReadWrite, "oddelení", 0, LayoutDepartment, 0, 20, 52, AllModels},
    {'P', 0x0A, 0, ReadWrite, "tovarov", 0, LayoutPlu, 0, 30, 32, Model(7)},
    {'P', 0x1D, 0, ReadWrite, "tovarov", Single, LayoutPlu, 0, 30, 32, Models(0, 15)},
    {'P', 0x1D, 0, ReadWrite, "tovarov", Single, LayoutPluLinked, 0, 32, 34, Models(16, 31)},
    {'Q', 0x1E, 0, ReadWrite, "tovarov", Single, LayoutPluStock, 0, 34, 44,
     Models(0, 6) | Models(8, 15)},
    {'Q', 0x1E, 0, ReadWrite, "tovarov", Single, LayoutPluLinkedStock, 0, 36, 46,
     Models(16, 21) | Models(23, 31)},
    {'F', 0x12, 0, Write, "fiškálneho predaja tovarov", 0, LayoutSale, 0, 28, 0,
     Models(0, 6) | Models(8, 21) | Models(23, 31)},
    {'U', 0x10, 0, ReadWrite, "predajných jednotiek", 0, LayoutUnit, 8, 3, 3, AllModels},
    {'K', 0x2E, 0, ReadWrite, "priamych klávesov", 0, LayoutKey, 20, 26, 26,
     Models(1, 3) | Models(17, 18)},
    {'K', 0x2E, 0, ReadWrite, "priamych klávesov", 0, LayoutKey, 72, 26, 26,
     Models(10, 11) | Model(25)},
    {'V', 0x43, 0, Write, "vkladu/výberu", 0, LayoutCashMove, 1, 55, 0, Models(16, 31)},
    {'I', 0xFF, 0, Read, "parametrov pokladnice", 0, LayoutParameters, 1, 84, 84, AllModels},
    {'X', 0x09, 0, ReadWrite, "popisov operácií", 0, LayoutText24, 10, 24, 24, Models(0, 15)},
    {'X', 0x09, 0, ReadWrite, "popisov operácií", 0, LayoutText24, 1, 24, 24, Models(16, 31)},
    {'Z', 0x0D, 0, Write, "vykonanie dennej uzávierky", 0, LayoutClosing, 1, 1, 0, AllModels},
    {'c', 0x0B, 0, Read, "správy pokladníkov", 0, LayoutClerkReport, 0, 0, 34,
     Models(19, 20) | Model(23)},
    {'c', 0x0B, 0, Read, "správy pokladníkov", 0, LayoutClerkReport, 0, 0, 242,
     Models(16, 17) | Model(21) | Model(24)},
    {'c', 0x0B, 0, Read, "správy pokladníkov", 0, LayoutClerkReport, 0, 0, 338,
     Model(18) | Model(25)},
    {'c', 0x0B, 0, Read, "správy pokladníkov", 0, LayoutClerkReport, 0, 0, 218,
     Models(0, 1) | Model(10)},
    {'c', 0x0B, 0, Read, "správy pokladníkov", 0, LayoutClerkReport, 0, 0, 314,
     Model(2) | Model(11)},
    {'c', 0x0B, 0, Read, "správy pokladníkov", 0, LayoutClerkReport, 0, 0, 34, Models(0, 15)},
    {'d', 0x04, 0, Read, "správy oddelení", 0, LayoutDepartmentReport, 0, 0, 52, AllModels},
    {'t', 0x05, 0, Read, "správy DPH", 0, LayoutVatReport, 0, 0, 68, Models(0, 15)},
    {'t', 0x05, 0, Read, "správy DPH", 0, LayoutVatReportShort, 0, 0, 68, Models(16, 31)},
    {'p', 0x03, 0x0C, ReadZero, "predaja tovaru", 0, LayoutPluSales, 0, 0, 44, Model(7) | Model(22)},
    {'p', 0x1F, 0x0C, ReadZero, "predaja tovaru", Single, LayoutPluSales, 0, 0, 46, Models(0, 15)},
    {'p', 0x1F, 0x0C, ReadZero, "predaja tovaru", Single, LayoutPluLinkedSales, 0, 0, 48,
     Models(16, 31)},
    {'q', 0x03, 0x0C, ReadZero, "predaja tovaru", 0, LayoutPluSales, 0, 0, 44, Model(7) | Model(22)},
    {'q', 0x1E, 0x0C, ReadZero, "predaja tovaru", Single, LayoutPluSales, 0, 0, 44, Models(0, 15)},
    {'q', 0x1E, 0x0C, ReadZero, "predaja tovaru", Single, LayoutPluLinkedSales, 0, 0, 46,
     Models(16, 31)},
    {'g', 0x06, 0, Read, "grandtotálov", 0, LayoutGrandTotals, 1, 0, 24, AllModels},
    {'n', 0x24, 0, Read, "veľkostí zurnálov", 0, LayoutJournalSizes, 1, 0, 8, AllModels},
    {'o', 0x18, 0, Read, "počtu PLU s predajom", 0, LayoutPluCount, 1, 0, 2, AllModels},
    {'f', 0x07, 0x0D, ReadZero, "dennej správy", 0, LayoutDailyReport, 1, 0, 388, Models(16, 31)},
    {'f', 0x07, 0x0D, ReadZero, "dennej správy", 0, LayoutDailyReport, 1, 0, 376, Models(0, 15)},
    {'m', 0x08, 0x0E, ReadZero, "dennej správy", 0, LayoutDailyReport, 1, 0, 376, Models(0, 15)},
    {'a', 0x22, 0, ReadZero, "textového zurnálu", 0, nullptr, 1, 0, 24, AllModels},
    {},
};

namespace {

// A row of this run with its own layout, which FindJob may fit.
struct RunRow {
  JobEntry entry;
  // The row's own layout copy with its terminating row; entry.Layout points into it.
  std::vector<db4field_info> layout;
  bool fitted = false;
};

std::vector<RunRow> CopyRows() {
  std::vector<RunRow> rows;
  for (const JobEntry* row = JobTable; row->Letter != 0; ++row) {
    RunRow copy{*row, {}, false};
    // The +1 copies the terminating row too, keeping LayoutFieldCount working and the zero-test
    // range on the copy.
    if (row->Layout) copy.layout.assign(row->Layout, row->Layout + LayoutFieldCount(row->Layout) + 1);
    rows.push_back(std::move(copy));
  }
  // Set after the loop, once no push_back can move the rows, so each Layout names its own copy;
  // row 'a', without layout, stays null.
  for (RunRow& row : rows) row.entry.Layout = row.layout.empty() ? nullptr : row.layout.data();
  return rows;
}

std::vector<RunRow>& RunRows() {
  static std::vector<RunRow> rows = CopyRows();
  return rows;
}

// Counts, widths and sizes that depend on the connected register.
void FitToRegister(RunRow& row, const RegisterInfoRecord& info) {
  JobEntry& job = row.entry;
  std::vector<db4field_info>& fields = row.layout;
  // The case is folded, so 'p' and 'q' fit as PLU rows and 'c', 't' and 'd' as clerk, VAT and
  // department rows.
  switch (std::toupper(static_cast<unsigned char>(job.Letter))) {
    case 'C':
      job.Count = info.ClerkCount;
      break;
    case 'T':
      job.Count = info.TaxLevelCount;
      break;
    case 'D': {
      int nameLength = info.DepartmentNameLength;
      job.Count = info.DepartmentCount;
      // fields[1] is N_TS in both department layouts; a 20-character name gives 26 bytes sent and
      // 58 received.
      fields[1].length = static_cast<int16_t>(nameLength);
      job.SendSize = nameLength + 6;
      job.ReceiveSize = nameLength + 38;
      break;
    }
    case 'P':
    case 'Q': {
      int eanLength = info.EanLength;
      int nameLength = info.PluNameLength;
      // Growth over 7 EAN bytes, 14 name bytes and 3 flag bytes: EAN 13, name 20 and a 3-byte flag
      // field give 0 + 6 + 0 = 6, so 30 sent bytes become 36.
      int growth = ((eanLength + 1) / 2 - 7) + (nameLength - 14) + (FlagFieldSize(info, job.Letter) - 3);
      job.Count = info.PluCount;
      fields[1].length = static_cast<int16_t>(eanLength);
      fields[2].length = static_cast<int16_t>(nameLength);
      job.SendSize += growth;
      job.ReceiveSize += growth;
      break;
    }
    case 'F':
      // 'F' only sends, so only its name width and send size follow the register.
      job.Count = info.PluCount;
      fields[0].length = static_cast<int16_t>(info.PluNameLength);
      job.SendSize += info.PluNameLength - 14;
      break;
    default:
      break;
  }
}

}  // namespace

JobEntry* FindJob(const RegisterInfoRecord& info, char letter) {
  std::vector<RunRow>& rows = RunRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    RunRow& row = rows[i];
    if (row.entry.Letter != letter || !(row.entry.ModelMask & info.ModelMask)) continue;
    // Fitted once, on the built-in count: a count the run sets later (0 PLUs
    // with sales) must not grow the sizes again.
    if (!row.fitted && JobTable[i].Count == 0 && info.PluCount != 0) {
      // JobTable[i] is this row's built-in version because CopyRows keeps table order.
      FitToRegister(row, info);
      row.fitted = true;
    }
    return &row.entry;
  }
  return nullptr;
}

// Replaces every copy and fitted flag, so the next FindJob fits again.
void ResetJobRows() { RunRows() = CopyRows(); }

bool IsSlotJob(const JobEntry& row) {
  // 'C' with LayoutClerk is a slot job; 'I' with LayoutParameters, whose first field is 'C', is
  // not.
  if (!row.Layout || row.Layout[0].name == nullptr || row.Layout[0].type != 'I') return false;
  int upper = std::toupper(static_cast<unsigned char>(row.Letter));
  return upper != 'P' && upper != 'Q' && upper != 'F';
}

bool JobAllowsMode(const JobEntry& row, char mode) {
  // '2' on a ReadWrite row (3) tests bit 2, which is clear, so the mode is refused.
  if (mode < '0' || mode > '2') return false;
  return (row.Modes >> (mode - '0')) & 1u;
}
