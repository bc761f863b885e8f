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
