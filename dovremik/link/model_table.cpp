/*
 * Holds the table of register models, one row per code with name, PLU count, PLU-match flag, mask
 * and flags, and finds the connected register's row. FindModelByCode looks up the current model
 * code kept in IdentifyPacket. FindModelByName recognises an older-generation register from the
 * identification reply in PacketBuffer, falling back to row 0's code. The last row is spare:
 * QueryRegisterInfo fills it for a code no row holds, and ResetModelTable puts back its
 * placeholder.
 */
#include "dovremik/link/model_table.h"

#include "dovremik/link/packet.h"
#include "frame/numbers.h"

namespace {
// A mask with only bit n set, e.g. Bit(8) is 0x100.
constexpr uint32_t Bit(int n) { return uint32_t{1} << n; }

// The spare row until the identification fills it.
constexpr ModelEntry NoSpareModel{0xFF, "", 0, 0, 0, 0};
}  // namespace

ModelEntry ModelTable[ModelCount] = {
    {0x00, "roze2000M-Amber", 2400, 1, Bit(8), 1},
    {0x01, "roze2000T-Amber", 2400, 1, Bit(8), 1},
    {0x02, "roze1000M", 1000, 1, Bit(7), 1},
    {0x03, "roze1000T", 1000, 1, Bit(7), 1},
    {0x04, "roze2000M-Amber", 10000, 1, Bit(8), 1},
    {0x05, "roze2000T-Amber", 10000, 1, Bit(8), 1},
    {0x06, "roze2000TE-Amber", 2400, 1, Bit(9), 1},
    {0x07, "roze2000TE-Amber", 6000, 1, Bit(9), 1},
    {0x08, "roze2000TE-Amber", 9999, 1, Bit(9), 1},
    {0x09, "roze2500T-Amber", 9000, 1, Bit(12), 1},
    {0x0A, "roze500T-Pokey", 2100, 1, Bit(4), 0},
    {0x0B, "roze500T-Pokey", 10000, 1, Bit(4), 0},
    {0x0C, "roze2500T", 18000, 1, Bit(12), 1},
    {0x0D, "roze500TX-Pokey", 2100, 1, Bit(5), 0},
    {0x0E, "roze500TX-Pokey", 10000, 1, Bit(5), 0},
    {0x14, "roze500TE-Pokey", 2400, 1, Bit(6), 0},
    {0x15, "roze500TE-Pokey", 5400, 1, Bit(6), 0},
    {0x16, "roze2100TX", 8000, 1, Bit(10), 1},
    {0x17, "roze2100TX", 8000, 0, Bit(10), 1},
    {0x1A, "roze100T", 1500, 1, Bit(0), 1},
    {0x1B, "roze200T", 2400, 0, Bit(1), 1},
    {0x1C, "roze200TE", 2400, 0, Bit(2), 1},
    {0x1D, "roze2100TE", 18000, 1, Bit(11), 1},
    {0x1E, "roze200TX", 2400, 0, Bit(3), 1},
    {0x40, "roze500TE-FP", 10, 1, Bit(10), 1},
    {0x41, "roze2100TX", 8000, 0, Bit(10), 1},
    {0x42, "roze2100TE", 18000, 1, Bit(11), 1},
    {0x43, "roze100T-F", 2400, 0, Bit(16), 1},
    {0x46, "roze200TE-F", 2400, 0, Bit(18), 1},
    {0x47, "roze200TX-F", 2400, 0, Bit(17), 1},
    {0x48, "roze2100TE-F", 2400, 0, Bit(25), 1},
    {0x4A, "roze1000T-F", 2400, 0, Bit(22), 1},
    {0x4B, "roze2000T-F", 2400, 0, Bit(23), 1},
    {0x4C, "roze2000TE-F", 2400, 0, Bit(24), 1},
    {0x4D, "roze500T-F", 2400, 0, Bit(19), 1},
    {0x4E, "roze500TE-F", 2400, 0, Bit(21), 1},
    {0x4F, "roze500TX-F", 2400, 0, Bit(20), 1},
    NoSpareModel,
};

void ResetModelTable() { ModelTable[ModelCount - 1] = NoSpareModel; }

namespace {

// Rows recognised by name are searched from this one down to row 1.
constexpr int LastNamedRow = 25;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Scans all 38 rows, the spare one included, so a code that QueryRegisterInfo put into the spare
// row is found there.
ModelEntry* FindModelByCode() {
  for (ModelEntry& row : ModelTable)
    if (row.ModelCode == CurrentModelCode()) return &row;
  return nullptr;
}

uint8_t FindModelByName() {
  const uint8_t* d = PacketBuffer.data;
  const char* name = reinterpret_cast<const char*>(d);
  // The model number inside C_NAME; C_PRN's third letter bounds it.
  long number = DecimalValue(name + 7, 8);
  // Where a table name's letters start: after the four-character prefix and 3 digits for numbers
  // below 1000, else 4; e.g. 500 reads "TE" in "roze500TE-Pokey".
  int digits = number < 1000 ? 3 : 4;
  uint16_t pluCount = PacketBuffer.Word(38);
  // Searched from row 25 down, so later rows win: a 2100TX reply matches row 25 (code 0x41, no PLU
  // check) before rows 17 and 18.
  for (int r = LastNamedRow; r >= 1; --r) {
    const ModelEntry& row = ModelTable[r];
    if (DecimalValue(row.ModelName + 4, 16) != number) continue;
    const char* letters = row.ModelName + 4 + digits;
    // Two letters are compared when the table name has two, else one: "roze2000TE-Amber" compares
    // "TE" and "roze2000T-Amber" only "T", against reply bytes 13 and 14.
    int count = IsLetter(letters[0]) && IsLetter(letters[1]) ? 2 : 1;
    bool same = true;
    for (int i = 0; i < count; ++i) same = same && letters[i] == name[13 + i];
    if (!same) continue;
    // Rows alike in name and letters are told apart by PLU count only where the flag is set, e.g.
    // codes 0x00 and 0x04 by 2400 against 10000.
    if (row.PluCountMustMatch != 0 && pluCount != row.ModelPluCount) continue;
    return row.ModelCode;
  }
  return ModelTable[0].ModelCode;
}
