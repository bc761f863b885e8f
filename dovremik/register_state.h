// What the first program knows of the connected register: its description and VAT rates.
#pragma once
#include <array>
#include <cstdint>

// What the program learned of the connected register; read by every job.
struct RegisterInfoRecord {
  uint8_t LogicalNumber;       // byte 6 of the decimals reply; 0 until read
  uint32_t ModelMask;          // mask of the identified model's row
  char RegisterName[20];       // C_NAME, two type letters, "-F" for the newer generation
  uint16_t PluCount;
  uint16_t DepartmentCount;
  uint8_t ClerkCount;
  uint8_t TaxLevelCount;
  uint8_t PluNameLength;
  uint8_t DepartmentNameLength;
  uint8_t EanLength;
  uint8_t PriceDecimals;       // default 2
  uint8_t AmountDecimals;      // default 2
  uint8_t QuantityDecimals;    // default 3
  uint8_t JournalFill;         // percent
  uint8_t InfoFlags;           // bit 0 newer generation, bit 1 electronic journal
  char JournalDirName[21];
};
extern RegisterInfoRecord RegisterInfo;

// VAT rate in percent by the level number that tables show; [0] is -1 (no
// rate).  Built in: -1, 20, 10, 0, 0, 0, 0, 0.
extern std::array<double, 8> TaxRates;
// The rate of a level that has none.
constexpr double NoTaxRate = -1;

// Both back to how the program starts: no register known, the built-in rates.
void ResetRegisterState();
