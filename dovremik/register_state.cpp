#include "dovremik/register_state.h"

RegisterInfoRecord RegisterInfo{0, 0, "", 0, 0, 0, 0, 0, 0, 0, 2, 2, 3, 0, 0, ""};
double TaxRates[8] = {-1, 20, 10, 0, 0, 0, 0, 0};
