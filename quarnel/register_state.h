// The connected register's version, price decimals, VAT rates and department flags.
#pragma once
#include <array>

// What the identification learned of the connected register; read by the
// layouts, the record mapping and the keyboard emulation.
extern int DeviceVersion;               // two digits: 20 is version 2.0
extern int PriceDecimals;               // 0 to 3
extern std::array<double, 5> TaxRates;  // percent; entry 4 is -1 (no VAT level)
extern int DepartmentFlags[41];         // entries 1 to 40: 2 or 3, 0 when not sent
extern int DepartmentFlagsAnd;          // 3 when every department has 3, else 2; 0 when not asked

// All of it back to how the program starts: nothing learned yet.
void ResetRegisterState();
