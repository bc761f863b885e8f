#pragma once
#include <cstdint>

#include "dovremik/register_state.h"

// A connected register of the model family `bit`, with common counts.
inline RegisterInfoRecord TestRegister(int bit) {
  RegisterInfoRecord info{};
  info.ModelMask = uint32_t{1} << bit;
  info.PluCount = 2400;
  info.DepartmentCount = 20;
  info.ClerkCount = 8;
  info.TaxLevelCount = 4;
  info.PluNameLength = 14;
  info.DepartmentNameLength = 14;
  info.EanLength = 13;
  info.PriceDecimals = 2;
  info.AmountDecimals = 2;
  info.QuantityDecimals = 3;
  return info;
}

// A larger register of the model family `mask`: 40 departments, 10 clerks,
// names of 18 characters.
inline RegisterInfoRecord LargeRegister(uint32_t mask) {
  RegisterInfoRecord info = TestRegister(0);
  info.ModelMask = mask;
  info.DepartmentCount = 40;
  info.ClerkCount = 10;
  info.PluNameLength = 18;
  info.DepartmentNameLength = 18;
  return info;
}
