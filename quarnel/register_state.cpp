/*
 * Holds what the register's identification learned; ResetRegisterState restores the start values,
 * with TaxRates entry 4 at -1, the no-VAT-level entry.
 */
#include "quarnel/register_state.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::array<double, 5> NoTaxRates{0, 0, 0, 0, -1};

}  // namespace

int DeviceVersion = 0;
int PriceDecimals = 0;
std::array<double, 5> TaxRates = NoTaxRates;
int DepartmentFlags[41] = {};
int DepartmentFlagsAnd = 0;

void ResetRegisterState() {
  DeviceVersion = 0;
  PriceDecimals = 0;
  TaxRates = NoTaxRates;
  std::fill(std::begin(DepartmentFlags), std::end(DepartmentFlags), 0);
  DepartmentFlagsAnd = 0;
}
