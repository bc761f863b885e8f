/*
 * Reads the register's identification, decimals and VAT-rate replies into RegisterInfo and
 * TaxRates. Each Query/Read function fetches one block with RequestBlock, and its Take function
 * parses PacketBuffer, so a reply already in the buffer can be parsed alone. TakeRegisterInfo sets
 * the generation flag, the model code, the register and journal folder names, and fills the spare
 * ModelTable row for an unknown model. TakeDecimals relies on RegisterName and InfoFlags from it,
 * while the folder name uses LogicalNumber as it stands, which only TakeDecimals sets.
 */
#include "dovremik/link/identification.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dovremik/link/connection.h"
#include "dovremik/link/model_table.h"
#include "dovremik/link/packet.h"
#include "dovremik/settings.h"
#include "frame/job_host.h"
#include "frame/numbers.h"
#include "frame/text_parse.h"

namespace {

constexpr int IdentifyReplySize = 84;
constexpr int DecimalsReplySize = 7;
// Where a VAT level's record holds its rate word, and the bytes up to its end.
constexpr int TaxRateAt = 10;
constexpr int TaxRecordBytes = TaxRateAt + 2;
// The last ModelTable row takes an unlisted model.
constexpr int SpareRow = ModelCount - 1;

// Holds the spare row's name, since the row keeps only a pointer to it.
char SpareModelName[sizeof RegisterInfo.RegisterName];

// The text of d[from..to) up to its first NUL.
std::string TextAt(const uint8_t* d, int from, int to) {
  std::string s;
  for (int i = from; i < to && d[i] != 0; ++i) s += static_cast<char>(d[i]);
  return s;
}

// Copies text into a char array, cut to fit.
template <size_t N>
void CopyText(char (&target)[N], const std::string& text) {
  size_t n = std::min(text.size(), N - 1);
  std::memcpy(target, text.data(), n);
  target[n] = 0;
}

}  // namespace

bool QueryRegisterInfo() {
  // The receive bound allows 3 bytes over the 84 the parser needs.
  if (!RequestBlock(IdentifyPacket, PacketBuffer, IdentifyReplySize + 3)) return false;
  return TakeRegisterInfo();
}

bool TakeRegisterInfo() {
  if (ReplyShorterThan(PacketBuffer, IdentifyReplySize)) return false;
  uint8_t* d = PacketBuffer.data;
  RegisterInfoRecord& info = RegisterInfo;
  info.PluCount = PacketBuffer.Word(38);
  info.DepartmentCount = PacketBuffer.Word(40);
  info.ClerkCount = d[36];
  info.TaxLevelCount = d[42];
  info.PluNameLength = d[44];
  info.DepartmentNameLength = d[46];
  info.EanLength = d[48];
  bool newer = d[20] == 'f';
  // Bit 0 marks the newer generation, and bit 1 copies bit 0 of byte 50.
  info.InfoFlags = static_cast<uint8_t>((d[50] & 1) << 1 | (newer ? 1 : 0));
  // Defaults that stay until TakeDecimals reads the register's own values.
  info.PriceDecimals = 2;
  info.AmountDecimals = 2;
  info.QuantityDecimals = 3;

  // C_NAME runs on into the type letters when it holds no NUL.
  d[15] = 0;
  std::string letters = TextAt(d, 13, 15);
  // The name is bytes 3..14 up to a NUL, followed by the letters at 13..14.
  std::string name = TextAt(d, 3, 15) + letters;
  if (newer) {
    SetCurrentModelCode(d[62]);
    name += "-F";
    uint32_t size = PacketBuffer.Dword(52);
    uint32_t free = PacketBuffer.Dword(56);
    // Example: size 1000 and free 250 give 75. A zero size gives 0, and the result is clamped to
    // 0..100.
    int64_t fill = size == 0 ? 0 : 100 - int64_t{free} * 100 / size;
    info.JournalFill = static_cast<uint8_t>(fill < 0 ? 0 : fill > 100 ? 100 : fill);
  } else {
    SetCurrentModelCode(FindModelByName());
    info.JournalFill = 100;
  }
  CopyText(info.RegisterName, name);

  d[12] = 0;
  std::string number = TextAt(d, 7, 12);
  // Example: number "12345", letters "AB" and logical number 3 give "k12345-AB.P03".
  std::snprintf(info.JournalDirName, sizeof info.JournalDirName, "k%s-%s.P%02u",
                number.c_str(), letters.c_str(), unsigned{info.LogicalNumber});

  ModelEntry* row = FindModelByCode();
  if (row == nullptr) {
    row = &ModelTable[SpareRow];
    CopyText(SpareModelName, info.RegisterName);
    row->ModelCode = CurrentModelCode();
    row->ModelName = SpareModelName;
    // Bit 0 is set unless byte 7 is '5'; ConnectRegister reads it to decide the wake break.
    row->ModelFlags = d[7] != '5' ? 1 : 0;
  }
  info.ModelMask = row->ModelMask;
  return true;
}

bool ReadDecimals() {
  Packet request = MakeCommandPacket(0x81, 0, 0);
  if (!RequestBlock(request, PacketBuffer, PacketBound)) return false;
  return TakeDecimals();
}

bool TakeDecimals() {
  if (ReplyShorterThan(PacketBuffer, DecimalsReplySize)) return false;
  const uint8_t* d = PacketBuffer.data;
  RegisterInfoRecord& info = RegisterInfo;
  info.LogicalNumber = d[6];
  // Only the low two bits of each byte count, giving 0..3 decimals.
  info.PriceDecimals = info.AmountDecimals = d[0] & 3;
  info.QuantityDecimals = d[2] & 3;
  if (info.InfoFlags & 1) {
    long model = DecimalValue(info.RegisterName + 4, sizeof info.RegisterName - 4);
    // The model number is parsed from the register name after its first 4 characters; models 500,
    // 1000 and 2000 keep price decimals in bits 4..5 of byte 3, the others in bits 5..6.
    int shift = (model == 500 || model == 1000 || model == 2000) ? 4 : 5;
    info.PriceDecimals = (d[3] >> shift) & 3;
  }
  return true;
}

bool ReadTaxRates() {
  // Set before the request, so it holds even when the request fails.
  TaxRates[0] = NoTaxRate;
  Packet request = MakeCommandPacket(0x85, 0, 0);
  if (!RequestBlock(request, PacketBuffer, PacketBound)) return false;
  return TakeTaxRates();
}

bool TakeTaxRates() {
  int levels = RegisterInfo.TaxLevelCount;
  if (levels == 0) {
    // A register without VAT levels has no rate to sell at.
    std::fill(TaxRates.begin() + 1, TaxRates.end(), NoTaxRate);
    return true;
  }
  if (ReplyShorterThan(PacketBuffer, levels * TaxRecordBytes)) return false;
  // Records are sized by the actual reply: 60 bytes over 5 levels gives 12, and rates are read at
  // 10, 22, 34 and 46. A word of 2100 becomes 21.0.
  int recordSize = PacketBuffer.Length() / levels;
  // The register's last level shows as level 0 and is not read; the table
  // has room for levels 1..7.
  for (int i = 0; i < levels - 1 && i < 7; ++i)
    TaxRates[1 + i] = PacketBuffer.Word(i * recordSize + TaxRateAt) * 0.01;
  return true;
}

bool ParseTaxTable(double* rates, int max) {
  const char* setting = Setting("TAXTABLE").text;
  std::string text = setting ? setting : "";
  std::vector<char*> parts(static_cast<size_t>(std::max(max, 0)), nullptr);
  // At most max fields are split from a copy of the setting, and rates are stored from index 1 on.
  int count = SplitFields(text.data(), ',', parts.data(), max);
  for (int i = 0; i < count; ++i) {
    double rate = std::atof(parts[static_cast<size_t>(i)]);
    rates[1 + i] = rate;
    // An out-of-range rate sets 235 but is still stored, and the remaining fields are read. Any
    // nonzero JobStatus already present also makes the result false.
    if (rate < 0 || rate >= 100) JobStatus = 235;
  }
  return JobStatus == 0;
}
