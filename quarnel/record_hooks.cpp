#include "quarnel/record_hooks.h"

RecordMapping JobRecords{};
KeySale JobKeySale{};
