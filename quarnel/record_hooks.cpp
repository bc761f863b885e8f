#include "quarnel/record_hooks.h"

#include "quarnel/record_mapping.h"

// The rescaling asks the register on the job's own link.
RecordMapping JobRecords{BuildDeviceRecord, RescaleQuantities};
