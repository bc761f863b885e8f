#include "dovremik/register_state.h"

namespace {

// No register read yet: the decimals of the older generation.
constexpr RegisterInfoRecord NoRegister{0, 0, "", 0, 0, 0, 0, 0, 0, 0, 2, 2, 3, 0, 0, ""};
constexpr std::array<double, 8> BuiltInTaxRates{NoTaxRate, 20, 10, 0, 0, 0, 0, 0};

}  // namespace

RegisterInfoRecord RegisterInfo = NoRegister;
std::array<double, 8> TaxRates = BuiltInTaxRates;

void ResetRegisterState() {
  RegisterInfo = NoRegister;
  TaxRates = BuiltInTaxRates;
}
