#include "quarnel/record_hooks.h"

#include "quarnel/frame_protocol.h"
#include "quarnel/job_request.h"
#include "quarnel/job_table_open.h"
#include "quarnel/key_emulation.h"
#include "quarnel/progress_strip.h"
#include "quarnel/record_mapping.h"

namespace {

// The rescaling asks the register on the job's own link.
int RescaleOnLink(db4table* table, char* text, char letter, int departmentFlagsAnd) {
  const RescaleLink link{JobRequest, SendCommand, ReceiveDataFrame, StepSpinner};
  return RescaleQuantities(table, text, letter, departmentFlagsAnd, link);
}

}  // namespace

RecordMapping JobRecords{OpenJobTable, StoreDeviceRecord, BuildDeviceRecord, IsZeroField, RescaleOnLink};
KeySale JobKeySale{SendSaleKeys, FinishKeySale};
