#include "quarnel/records/record_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dbf/conv4.h"
#include "dbf/error4.h"
#include "dbf/field4.h"
#include "dbf/record4.h"
#include "frame/hex.h"
#include "frame/report.h"
#include "quarnel/job_request.h"
#include "quarnel/link/frame_protocol.h"
#include "quarnel/link_state.h"
#include "quarnel/progress.h"
#include "quarnel/records/char_conversion.h"
#include "quarnel/records/field_number.h"
#include "quarnel/records/job_layouts.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"

int PendingFieldCount = 0;

namespace {

// VAT level bits in the first two digits of STATUS, for TaxRates 0 to 3;
// none is entry 4 (no VAT level).
constexpr int LevelBits[4] = {8, 4, 2, 1};
constexpr char LevelDigits[5] = {'8', '4', '2', '1', '0'};

double RateOfStatus(db4table* table) {
  db4field* status = tbl4find_field(table, "STATUS");
  const int s = status ? conv4text_to_long(fld4bytes(status), std::min(2, fld4width(status))) : 0;
  for (int i = 0; i < 4; ++i) {
    if (s & LevelBits[i]) return TaxRates[i];
  }
  return TaxRates[4];
}

// Rates come from the register as thousandths, so a table's 19 seldom equals
// the stored double exactly.
int VatLevel(double rate) {
  for (int i = 0; i < 5; ++i) {
    if (std::fabs(rate - TaxRates[i]) < 0.0005) return i;
  }
  return -1;
}

int DropCutRecord() {
  PendingFieldCount = 0;
  LinkState.Errors |= LinkNoStx;
  return RecordTextCut;
}

// The register sends numbers as digits, 'F' first for a negative one.
bool IsDeviceNumber(const char* text, int count) {
  for (int i = 0; i < count; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') continue;
    if (c == 'F' && i == 0 && count > 1) continue;
    return false;
  }
  return true;
}

// Register characters needed by a field, or -1 when it takes none.
int CharactersOf(db4field* field, char letter) {
  if (letter != 'K' && fld4same_name(fld4name(field), "PER_DPH")) return -1;
  if (fld4same_name(fld4name(field), "PRED_MNOZ")) return DeviceVersion < 20 ? 6 : 8;
  const int width = fld4width(field);
  if (fld4type(field) == 'C') return 2 * width;
  return fld4decimals(field) > 0 ? width - 1 : width;
}

void StoreQuantity(db4field* field, const char* text, int count, int departmentFlagsAnd) {
  std::string digits(text, static_cast<size_t>(count));
  if (digits[0] == 'F') digits[0] = '-';
  double value = conv4text_to_double(digits.c_str(), count);
  if (departmentFlagsAnd == 2) value *= 0.01;
  else if (departmentFlagsAnd != 0) value *= 0.001;
  fld4put_double(field, value);
}

void StoreText(db4field* field, const char* text) {
  char* bytes = fld4bytes_for_change(field);
  const int codePage = Setting("CODEPAGE").value;
  for (int i = 0; i < fld4width(field); ++i) {
    const auto code = static_cast<uint8_t>(HexToInt(text + 2 * i, 2));
    bytes[i] = static_cast<char>(DeviceCharToPc(code, codePage, DeviceVersion));
  }
}

void StoreNumber(db4field* field, const char* text, int count) {
  char* bytes = fld4bytes_for_change(field);
  const int decimals = fld4decimals(field);
  int out = 0;
  for (int i = 0; i < count; ++i) {
    if (decimals > 0 && i == count - decimals) bytes[out++] = '.';
    bytes[out++] = text[i] == 'F' ? '-' : text[i];
  }
}

// A table number into its w register places, right-aligned: surplus zero
// decimals dropped (the caller refuses any other), missing ones '0', the
// point left out, '-' as 'F' in the first place.  False when the value does
// not fit.
bool PutNumber(const PlainNumber& number, int columnDecimals, char* out, int width) {
  const size_t decimals = static_cast<size_t>(std::max(columnDecimals, 0));
  std::string fraction(number.fraction.substr(0, std::min(number.fraction.size(), decimals)));
  fraction.resize(decimals, '0');
  std::string digits = std::string(number.whole) + fraction;
  const bool negative = number.sign == '-';
  const int places = negative ? width - 1 : width;
  const size_t zeros = std::min(digits.find_first_not_of('0'), digits.size());
  if (static_cast<int>(digits.size() - zeros) > places) return false;
  // Every digit is written, zeros too (they overwrite a department's
  // quantity flag), but for zeros in front that find no place.
  if (static_cast<int>(digits.size()) > places) digits.erase(0, digits.size() - static_cast<size_t>(places));
  if (negative) out[0] = 'F';
  digits.copy(out + width - static_cast<int>(digits.size()), digits.size());
  return true;
}

void PutText(db4field* field, char* out, int width) {
  const int count = std::min(fld4width(field), width / 2);
  const char* bytes = fld4bytes(field);
  const int codePage = Setting("CODEPAGE").value;
  for (int i = 0; i < count; ++i) {
    const unsigned char c = PcCharToDevice(static_cast<uint8_t>(bytes[i]), codePage, DeviceVersion);
    BytesToHex(out + 2 * i, &c, 1, HexCase::Lower);
  }
}

// Record numbers (with PLUSALE) stand in for missing item codes: 13 digits.
constexpr int64_t LargestItemCode = 9999999999999;

int Overflow() {
  LinkState.Errors |= LinkOverflow;
  return -1;
}

}  // namespace

int RefuseNumberText() {
  LinkState.Errors |= LinkNoStx;
  return -1;
}

int StoreDeviceRecord(db4table* table, const char* text, char letter,
                      [[maybe_unused]] int priceDecimals, int departmentFlagsAnd) {
  const int count = tbl4field_count(table);
  if (count < 0) return -1;
  if (PendingFieldCount == 0) {
    const int result = tbl4new_record(table, 1);
    if (result != 0) return result;
  }
  const char* end = EndOfText(text);
  for (int k = PendingFieldCount + 1; k <= count && text < end; ++k) {
    db4field* field = tbl4field_at(table, k);
    if (field == nullptr) return -1;
    const int need = CharactersOf(field, letter);
    if (need < 0) {
      fld4put_double(field, RateOfStatus(table));
    } else {
      if (end - text < need) return DropCutRecord();
      if (fld4type(field) != 'C' && !IsDeviceNumber(text, need)) return DropCutRecord();
      if (fld4same_name(fld4name(field), "PRED_MNOZ")) StoreQuantity(field, text, need, departmentFlagsAnd);
      else if (fld4type(field) == 'C') StoreText(field, text);
      else StoreNumber(field, text, need);
      text += need;
    }
    ++PendingFieldCount;
  }
  if (PendingFieldCount < count) return 0;
  PendingFieldCount = 0;
  return tbl4write_new_record(table);
}

bool DropPendingRecord() {
  if (PendingFieldCount == 0) return false;
  DropCutRecord();
  return true;
}

int BuildDeviceRecord(db4table* table, std::string& output, char letter,
                      [[maybe_unused]] int priceDecimals, int departmentFlagsAnd) {
  output.clear();
  size_t statusAt = std::string::npos;
  for (const db4field_info& column : CurrentLayout) {
    if (column.name == nullptr) break;
    const bool text = column.type == 'C';
    const bool vatLevel = letter != 'K' && fld4same_name(column.name, "PER_DPH");
    int width = vatLevel ? 0 : column.length - (column.decimals > 0 ? 1 : 0);
    if (text) width *= 2;
    width = std::max(width, 0);
    const size_t at = output.size();
    output.append(static_cast<size_t>(width), text ? ' ' : '0');
    if (fld4same_name(column.name, "STATUS")) statusAt = at;

    db4field* field = tbl4field_by_name(table, column.name);
    // A number is read whole before anything of it is used, the stand-ins
    // for a zero item code and department included.
    PlainNumber number;
    if (!text && field != nullptr && fld4type(field) == 'N' && !ReadFieldNumber(field, number)) {
      return RefuseNumberText();
    }
    // An item code is never below zero: in the register's 'F' form it would
    // name another item.
    if (fld4same_name(column.name, "EAN_KOD") && IsBelowZero(number)) return RefuseNumberText();
    if (letter == 'T' && fld4same_name(column.name, "N_QF") && width >= 2) {
      output[at + 1] = departmentFlagsAnd == 3 ? '1' : '0';
    }
    if (letter == 'U' && fld4same_name(column.name, "EAN_KOD") && IsZeroField(field)) {
      const int64_t code = int64_t{tbl4current_record(table)} + Setting("PLUSALE").value;
      if (code < 0 || code > LargestItemCode) return Overflow();
      char digits[16];
      std::snprintf(digits, sizeof digits, "%013lld", static_cast<long long>(code));
      output.replace(at, static_cast<size_t>(width), digits);
      continue;
    }
    if (letter == 'U' && fld4same_name(column.name, "C_TS") && IsZeroField(field)) {
      output.replace(at, static_cast<size_t>(width), "01");
      continue;
    }
    if (field == nullptr) continue;
    if (fld4type(field) != column.type) {
      db4error(table->context, e4field_type, column.name, nullptr);
      return e4field_type;
    }
    if (text) {
      if (letter == 'C') {
        // Texts numbered up to 160 hold 8 characters.
        db4field* number = tbl4find_field(table, CurrentLayout[0].name);
        if (number != nullptr && fld4get_long(number) <= 160) {
          width = 16;
          output.resize(at + static_cast<size_t>(width), ' ');
        }
      }
      PutText(field, output.data() + at, width);
    } else if (vatLevel) {
      const int level = VatLevel(PlainNumberValue(number));
      if (level < 0) {
        LinkState.Errors |= LinkNoVatLevel;
        return -1;
      }
      if (statusAt != std::string::npos && output.size() >= statusAt + 2) {
        output[statusAt] = '0';
        output[statusAt + 1] = LevelDigits[level];
      }
    } else {
      // Cut to the places the register has, the value would be another.
      if (HasDecimalsBeyond(number, column.decimals)) return RefuseNumberText();
      if (!PutNumber(number, column.decimals, output.data() + at, width)) return Overflow();
    }
  }
  return 1;
}

std::vector<RecordFrame> RecordFrames(const std::string& header, const std::string& record,
                                      char letter) {
  constexpr size_t FirstLogoFrame = 145;
  if (letter == 'G' && record.size() > FirstLogoFrame) {
    return {{header + record.substr(0, FirstLogoFrame), ETB},
            {header + record.substr(FirstLogoFrame), ETX}};
  }
  return {{header + record, ETX}};
}

int IsZeroField(db4field* field) {
  if (field == nullptr) return 1;
  // All of its digits, however wide the column; a text that is no number is
  // refused where it is sent.
  PlainNumber number;
  const double value = ReadFieldNumber(field, number) ? PlainNumberValue(number) : fld4get_double(field);
  return value == 0 ? 1 : 0;
}

const char* EndOfText(const char* text) { return text + std::strlen(text); }

namespace {

// Characters of a 'U' reply that the rescaling reads: the item code at 1 to
// 13, the department at 38 and 39.
constexpr size_t ReplyCodeAt = 1;
constexpr int ReplyCodeLength = 13;
constexpr size_t ReplyDepartmentAt = 38;
constexpr size_t ReplyLength = 40;

// The item code as the table holds it, right-aligned in the 13 places of od
// or do.
void PutStoredCode(std::string& request, int at, db4field* code) {
  const int width = fld4width(code);
  const char* bytes = fld4bytes(code);
  for (int i = 0; i < RequestRangeWidth; ++i) {
    const int from = width - RequestRangeWidth + i;
    request[static_cast<size_t>(at + i)] = from >= 0 ? bytes[from] : ' ';
  }
}

// A table operation failed: the library error ends the job; should the
// program's abort come back, nothing more is asked of the table.
int TableFailed(db4context* context) {
  AbortOnLibraryError(context);
  return 255;
}

}  // namespace

int RescaleQuantities(db4table* table, char* text, [[maybe_unused]] char letter,
                      int departmentFlagsAnd, const RescaleLink& link) {
  bool alike = true;
  for (int k = 1; k <= 40 && DepartmentFlags[k] != 0; ++k) {
    if (DepartmentFlags[k] != departmentFlagsAnd) alike = false;
  }
  if (alike) return 0;

  db4context* context = table->context;
  db4field* code = tbl4field_at(table, 1);
  db4field* quantity = tbl4field_at(table, 2);
  if (code == nullptr || quantity == nullptr) return 255;
  tbl4first(table);
  while (tbl4at_end(table) == 0) {
    const int32_t first = tbl4current_record(table);
    // A run of codes each at most 10 above the one before.
    double limit = 0;
    do {
      limit = fld4get_double(code) + 10;
      if (tbl4move(table, 1) < 0) return TableFailed(context);
    } while (tbl4at_end(table) == 0 && fld4get_double(code) <= limit);
    const int32_t after = tbl4current_record(table);
    if (tbl4move(table, -1) < 0) return TableFailed(context);

    // A read of items for every code from the run's first to its last.
    std::string request = link.request;
    request.resize(JobRequestLength, '0');
    request[RequestJobAt] = 'U';
    for (int i = RequestModeAt; i <= RequestSkipZeroAt; ++i) request[static_cast<size_t>(i)] = '0';
    PutStoredCode(request, RequestToAt, code);
    if (tbl4read_record(table, first) < 0) return TableFailed(context);
    PutStoredCode(request, RequestFromAt, code);

    uint8_t answer = link.sendCommand(request.c_str());
    if (answer == ACK) {
      while ((answer = link.receiveDataFrame(text)) == ACK) {
        if (!link.stepSpinner()) break;
        if (std::strlen(text) < ReplyLength || tbl4at_end(table) != 0) continue;
        const double replyCode = conv4text_to_double(text + ReplyCodeAt, ReplyCodeLength);
        if (replyCode != fld4get_double(code)) continue;
        const int department = conv4text_to_long(text + ReplyDepartmentAt, 2);
        if (department >= 1 && department <= 40 && DepartmentFlags[department] == 3) {
          fld4put_double(quantity, fld4get_double(quantity) * 0.1);
        }
        if (tbl4move(table, 1) < 0 || context->error_code < 0) return TableFailed(context);
      }
    }
    if (answer != EOT || tbl4current_record(table) != after) return 255;
  }
  return 0;
}

RescaleLink JobRescaleLink() {
  return {std::string(JobRequest, JobRequestLength), SendCommand, ReceiveDataFrame, StepSpinner};
}

namespace {

// The rescaling asks the register on the job's own link.
constexpr RecordMapping ProgramRecords{BuildDeviceRecord, JobRescaleLink};

}  // namespace

RecordMapping JobRecords = ProgramRecords;

void ResetRecordMapping() { JobRecords = ProgramRecords; }
