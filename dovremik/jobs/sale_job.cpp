/*
 * Sends a table of receipt lines to the register, one line per command. For each record, SaleJob
 * fills PacketBuffer with defaults and lets BuildDeviceRecord write the table's fields into it. It
 * then reclassifies the line by its quantity and price before SendSaleItem sends it under its own
 * start and end. SaleItemFields points into PacketBuffer, at the fields after the name, while the
 * job runs. Unless a payment line came, the last line's buffer is sent again with a closing code.
 */
#include "dovremik/jobs/sale_job.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dbf/close4.h"
#include "dbf/error4.h"
#include "dbf/field4.h"
#include "dbf/record4.h"
#include "dovremik/codec/record_codec.h"
#include "dovremik/job_params.h"
#include "dovremik/jobs/read_write_jobs.h"
#include "dovremik/link/packet.h"
#include "dovremik/register_state.h"
#include "dovremik/settings.h"
#include "dovremik/tables/job_table.h"
#include "dovremik/tables/job_table_open.h"
#include "frame/job_host.h"
#include "frame/report.h"
#include "frame/table_context.h"

namespace {

// Offsets in the sale record after the name (N bytes).
constexpr int UnitByte = 0, DepartmentByte = 1, VatByte = 2, PriceBytes = 3, QuantityBytes = 7;
// The last byte of the line holds its record code.
constexpr int ModeByte = 13;
// Record codes in the last byte.
constexpr uint8_t ClosingWithKeyTotal = 3, ClosingPlain = 4, PaymentRecord = 5, SignedAmountRecord = 14;
// Zero-quantity lines in this department become signed amounts instead of payments.
constexpr uint8_t DepartmentOfSignedAmounts = 4;

// Little-endian read: the bytes 10 00 00 00 give 16.
int32_t Int32At(const uint8_t* at) {
  return static_cast<int32_t>(uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 |
                              uint32_t{at[3]} << 24);
}

void PutInt32(uint8_t* at, int64_t value) {
  // Little-endian write of the low 32 bits: -1 becomes four 0xFF bytes.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// NAZOV as stored (no character conversion), blank-filled to n bytes.
void PutStoredName(uint8_t* at, int n) {
  std::memset(at, ' ', static_cast<size_t>(n));
  db4field* name = tbl4field_by_name(CurrentTable, "NAZOV");
  if (name == nullptr) return;
  // A longer name is cut to n bytes; a shorter one leaves blanks after it.
  std::memcpy(at, fld4bytes(name), static_cast<size_t>(std::min<int>(n, name->length)));
}

// Turns the line in PacketBuffer into a payment or signed amount; false
// (JobStatus 212 or 214) when the amount is no number or does not fit.
// Sets *paid for a payment.
bool MakePayment(int n, bool* paid) {
  uint8_t* d = PacketBuffer.data;
  db4field* price = tbl4field_by_name(CurrentTable, "PC_S_DPH");
  double value = 0;
  // A missing price field leaves the amount at 0; a field that holds no number fails.
  if (price != nullptr && !FieldNumber(price, &value)) return false;
  int64_t amount = 0;
  // The price is scaled with the register's amount decimals; a value that does not fit fails.
  if (!ScaleToDevice(value, RegisterInfo.AmountDecimals, 4, &amount)) return false;
  uint8_t department = d[n + DepartmentByte];
  uint8_t& mode = d[n + ModeByte];
  if (department != DepartmentOfSignedAmounts) {
    mode = PaymentRecord;
    // The payment layout overwrites the start of the line: the amount in bytes 0-3, the department
    // less one in byte 4 (department 1 gives 0), and the name from byte 6.
    PutInt32(d, amount);
    // Payment types above the first three are the register's to refuse.
    d[4] = static_cast<uint8_t>(department - 1);
    d[5] = 0;
    PutStoredName(d + 6, n);
    *paid = true;
  } else {
    mode = SignedAmountRecord;
    // The signed layout puts a flag in byte 0 (1 when negative), the amount in bytes 1-4 and the
    // name from byte 5.
    d[0] = amount < 0 ? 1 : 0;
    PutInt32(d + 1, amount);
    PutStoredName(d + 5, n);
  }
  return true;
}

}  // namespace

bool SendSaleItem(char letter, bool showMark) {
  // Each line is its own command with p1 and p2 zero; the line already in PacketBuffer is sent
  // between its start and end.
  if (!StartJobCommand(letter, 0, 0, 0)) return false;
  SendPacketAwaitAck(PacketBuffer);
  if (JobStatus != 0) return false;
  return EndJobCommand(showMark);
}

bool SaleJob(char letter) {
  const JobEntry* row = FindJob(letter);
  CurrentTable = OpenJobTable(letter);
  if (TableContext.error_code < 0) {
    AbortOnLibraryError(&TableContext);
    CurrentTable = nullptr;
    return false;
  }
  if (CurrentTable == nullptr) {
    if (JobStatus == 0) JobStatus = e4open;
    return false;
  }
  tbl4read_record(CurrentTable, JobParams.FromRecord);
  if (TableContext.error_code < 0) {
    AbortOnLibraryError(&TableContext);
    CurrentTable = nullptr;
    return false;
  }
  if (PastRange()) {
    tbl4close(CurrentTable);
    CurrentTable = nullptr;
    return JobStatus == 0;
  }

  const int size = row->SendSize;
  // The name length is the line size less the 14 bytes from UnitByte to ModeByte: SendSize 34
  // gives a 20-byte name.
  const int n = size - (ModeByte + 1);
  uint8_t* d = PacketBuffer.data;
  // Stays valid while the job runs and is cleared at its end.
  SaleItemFields = d + n;
  int64_t last = tbl4record_count(CurrentTable);
  // Progress counts the bytes from FromRecord to the last record in range.
  if (JobParams.ToRecord != 0) last = std::min<int64_t>(last, JobParams.ToRecord);
  JobParams.ProgressDone = 0;
  JobParams.ProgressTotal =
      static_cast<int32_t>(std::clamp<int64_t>((last - JobParams.FromRecord + 1) * size, 0, INT32_MAX));
  bool paid = false;
  bool ok = true;

  while (ok && !PastRange()) {
    CurrentRecordNumber = tbl4current_record(CurrentTable);
    // Defaults before the table's fields: record code 1, quantity 1000, department 1, and the
    // register's tax level count in the VAT byte.
    std::memset(d, 0, static_cast<size_t>(size));
    PacketBuffer.type = PacketData;
    PacketBuffer.SetLength(static_cast<uint16_t>(size));
    d[n + ModeByte] = 1;
    PutInt32(d + n + QuantityBytes, 1000);
    d[n + DepartmentByte] = 1;
    d[n + VatByte] = RegisterInfo.TaxLevelCount;

    if (!BuildDeviceRecord(CurrentTable, *row, 0, nullptr)) {
      if (TableContext.error_code < 0) {
        AbortOnLibraryError(&TableContext);
        CurrentTable = nullptr;
      }
      ok = false;
      break;
    }
    int32_t quantity = Int32At(d + n + QuantityBytes);
    int32_t price = Int32At(d + n + PriceBytes);
    // A line with zero quantity and zero price gets unit 8, quantity 1 and department 1.
    if (quantity == 0 && price == 0) {
      d[n + UnitByte] = 8;
      PutInt32(d + n + QuantityBytes, 1);
      d[n + DepartmentByte] = 1;
    } else if (quantity == 0) {
      if (!MakePayment(n, &paid)) {
        ok = false;
        break;
      }
    } else if (d[n + UnitByte] >= 0x80) {
      d[n + UnitByte] = 0x80;
    }
    if (!SendSaleItem(letter, false)) {
      ok = false;
      break;
    }
    // PastRange then ends the loop at ToRecord or at the table's end.
    tbl4move(CurrentTable, 1);
    if (TableContext.error_code < 0) {
      AbortOnLibraryError(&TableContext);
      CurrentTable = nullptr;
      ok = false;
    }
  }

  if (ok && JobStatus == 0) {
    // Without a payment, the last line is sent again with only its record code changed to a
    // closing code chosen by KEYTOTAL.
    if (!paid) {
      d[n + ModeByte] = Setting("KEYTOTAL").value != 0 ? ClosingWithKeyTotal : ClosingPlain;
      SendSaleItem(letter, true);
    } else {
      tbl4close(CurrentTable);
      CurrentTable = nullptr;
    }
  }
  // The pointer into PacketBuffer is dropped whatever the outcome.
  SaleItemFields = nullptr;
  return JobStatus == 0;
}
