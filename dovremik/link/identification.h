// Identification of the connected register: what it learns goes into
// RegisterInfo and TaxRates (register_state.h).
#pragma once
#include <cstdint>

#include "dovremik/register_state.h"

// Identification command, RegisterInfo, current model code and model mask.
bool QueryRegisterInfo();
// Price, amount and quantity decimals and the logical number (command 0x81).
bool ReadDecimals();
// VAT rates from the register (command 0x85).
bool ReadTaxRates();
// What the three above take from their reply in PacketBuffer; the register's
// bytes are checked here, apart from the line.
bool TakeRegisterInfo();
bool TakeDecimals();
bool TakeTaxRates();
// The TAXTABLE setting into rates[1..max]; true when JobStatus is 0 (235
// for a rate outside 0 <= rate < 100).
bool ParseTaxTable(double* rates, int max);
