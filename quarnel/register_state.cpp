#include "quarnel/register_state.h"

int DeviceVersion = 0;
int PriceDecimals = 0;
double TaxRates[5] = {0, 0, 0, 0, -1};
int DepartmentFlags[41] = {};
int DepartmentFlagsAnd = 0;
