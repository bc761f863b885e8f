/*
 * Converts records between table rows and register records, one field at a time along a job's
 * layout. BuildDeviceRecord reads table fields and writes little-endian register bytes into
 * PacketBuffer or a RecordList. StoreDeviceRecord decodes register bytes into FieldValue entries,
 * then writes them as a new table row. Both functions use layout position n to index FieldList, so
 * FieldList must have been built for the same job. Errors travel through the global JobStatus, and
 * scaling reads RegisterInfo's decimals and VAT rates. The sale job's quantity is reached through
 * SaleItemFields.
 */
#include "dovremik/codec/record_codec.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "dbf/error4.h"
#include "dbf/field4.h"
#include "dbf/record4.h"
#include "dovremik/codec/field_number.h"
#include "dovremik/job_params.h"
#include "dovremik/link/packet.h"
#include "dovremik/register_state.h"
#include "dovremik/settings.h"
#include "dovremik/tables/char_sets.h"
#include "dovremik/tables/field_list.h"
#include "dovremik/tables/flag_fields.h"
#include "frame/hex.h"
#include "frame/job_host.h"
#include "frame/report.h"
#include "frame/table_context.h"

uint8_t* SaleItemFields = nullptr;

namespace {

// InsertBits and ExtractBits see a 5-byte area.
constexpr size_t FlagAreaBytes = 5;

// The argument is cast to unsigned char first, because std::toupper is undefined for negative char
// values.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Writes the lowest byte first and keeps only `bytes` bytes of the two's-complement value. For
// example, 300 in 2 bytes gives 2C 01, and -1 gives FF FF.
void PutLittleEndian(uint8_t* at, int64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// Assembles four little-endian bytes into a signed 32-bit value; for example, FF FF FF FF gives
// -1.
int32_t Int32At(const uint8_t* at) {
  return static_cast<int32_t>(uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 |
                              uint32_t{at[3]} << 24);
}

// memcpy is used so the eight bytes need no alignment. They are read in the host's double layout.
double DoubleAt(const uint8_t* at) {
  double value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The field's bytes in the record buffer, without fld4get_text's 256 limit.
std::string FieldText(db4field* field) {
  return std::string(fld4bytes(field), static_cast<size_t>(field->length));
}

// Flag conversions work on a private 5-byte copy, so a flag area near the
// end of a record never lets them touch bytes past it.
class FlagArea {
 public:
  // When fewer than 5 bytes remain, only that many are copied, and the rest of the private copy
  // stays zero.
  FlagArea(uint8_t* at, size_t room) : at_(at), n_(std::min(room, FlagAreaBytes)) {
    std::memcpy(bytes_, at_, n_);
  }
  // The converted bytes reach the record only when the area goes out of scope. Conversions must
  // therefore finish inside the area's block.
  ~FlagArea() { std::memcpy(at_, bytes_, n_); }
  FlagArea(const FlagArea&) = delete;
  FlagArea& operator=(const FlagArea&) = delete;
  uint8_t* bytes() { return bytes_; }

 private:
  uint8_t* at_;
  size_t n_;
  uint8_t bytes_[FlagAreaBytes] = {};
};

// Bytes a layout may read from a received record, flag areas counted whole.
size_t ReadExtent(const JobEntry& row) {
  size_t total = 0;
  for (const db4field_info* f = row.Layout; f && f->name; ++f) {
    switch (f->type) {
      // EAN digits are packed two to a byte, so a 13-digit field takes 7 bytes.
      case 'C': total += static_cast<size_t>(std::max<int>(f->length, 0)); break;
      case 'E': total += static_cast<size_t>(std::max<int>(f->length + 1, 0) / 2); break;
      case 'B': total += 1; break;
      case 'N': case 'I': total += 2; break;
      case 'P': case 'Q': total += 4; break;
      case 'W': case 'A': total += 8; break;
      case 'F': total += FlagAreaBytes; break;
      default: break;
    }
  }
  // The extra 5 bytes cover the '#' and 'T' fields. StoreDeviceRecord reads a 5-byte flag area at
  // their position without counting them in this switch.
  return total + FlagAreaBytes;
}

}  // namespace

bool FieldNumber(db4field* field, double* value) {
  if (NumberText(FieldText(field), value)) return true;
  JobStatus = 212;
  return false;
}

bool FieldWholeNumber(db4field* field, int32_t* value) {
  if (WholeNumberText(FieldText(field), value)) return true;
  JobStatus = 212;
  return false;
}

// std::round rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Values at or
// beyond 9e18, and NaN, clamp to the int64 limits before the cast; NaN clamps to the maximum.
int64_t RoundToLong(double value) {
  double r = std::round(value);
  if (!(std::fabs(r) < 9.0e18)) return r < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(r);
}

bool ScaleToDevice(double value, int decimals, int bytes, int64_t* result) {
  // Multiplies by 10 once per decimal. For example, 12.345 with 2 decimals becomes 1234.5, which
  // rounds to 1235.
  for (int i = 0; i < decimals; ++i) value *= 10;
  int64_t r = RoundToLong(value);
  // The 2-byte range -32768..65535 admits both signed and unsigned 16-bit values.
  int64_t low = bytes == 2 ? -32768 : std::numeric_limits<int32_t>::min();
  int64_t high = bytes == 2 ? 65535 : int64_t{std::numeric_limits<uint32_t>::max()} - 1;
  if (r < low || r > high) {
    JobStatus = 214;
    return false;
  }
  *result = r;
  return true;
}

int FindTaxLevel(double rate, int levelCount) {
  // The level count is capped at the size of TaxRates. The first rate within tolerance wins, and
  // the 1e-9 absorbs float error, so 19.995 still matches 20.
  int levels = std::min<int>(levelCount, static_cast<int>(std::size(TaxRates)));
  for (int level = 0; level < levels; ++level)
    if (std::fabs(TaxRates[level] - rate) <= 0.005 + 1e-9) return level;
  return -1;
}

int BuildDeviceRecord(db4table* table, const JobEntry& row, int baseIndex, RecordList* list) {
  const char letter = Upper(row.Letter);
  const bool slot = IsSlotJob(row);
  const size_t recordSize = static_cast<size_t>(std::max<int32_t>(row.SendSize, 0));
  uint8_t* place = nullptr;
  size_t room = 0;
  if (list == nullptr) {
    // With single-record packets, the first 2 bytes hold the block number, so the record starts
    // after them.
    size_t skip = (row.RecordFlags & SingleRecordPackets) ? 2 : 0;
    place = PacketBuffer.data + skip;
    room = sizeof PacketBuffer.data - skip;
  } else if (!slot) {
    list->emplace_back(recordSize, 0);
    place = list->back().data();
    room = recordSize;
  }

  size_t pos = 0;
  int department = 0;
  int level = -1;
  size_t nameLength = 0;
  int flagKey = 0;
  // Writes only what fits the place (a slot job's place comes with its index).
  auto fits = [&](size_t size) { return place != nullptr && pos + size <= room; };
  auto numeric = [&](db4field* field, int decimals, int bytes) {
    double value = 0;
    if (!FieldNumber(field, &value)) return;
    // row.Letter is compared as given, not upper-cased. In a 'V' job, a negative value is stored
    // as its magnitude, with 1 written in the record's first byte.
    if (row.Letter == 'T' && value < 0) value = 100.0;
    if (row.Letter == 'V' && value < 0) {
      value = -value;
      if (place != nullptr && room > 0) place[0] = 1;
    }
    int64_t scaled = 0;
    // On a range failure JobStatus is set, and the check after the switch ends the build.
    if (!ScaleToDevice(value, decimals, bytes, &scaled)) return;
    if (fits(static_cast<size_t>(bytes))) PutLittleEndian(place + pos, scaled, bytes);
  };

  for (int n = 0; row.Layout && row.Layout[n].name; ++n) {
    const db4field_info& f = row.Layout[n];
    db4field* field = tbl4field_by_name(table, f.name);
    // The table field's type must match the type built for this layout position. A mismatch is
    // reported as a table error, without JobStatus.
    if (field != nullptr && field->type != FieldList[n].type) {
      db4error(table->context, e4field_type, f.name, nullptr);
      return 0;
    }
    size_t size = 0;
    switch (f.type) {
      case 'I': {
        int32_t index = 0;
        if (field != nullptr && !FieldWholeNumber(field, &index)) return 0;
        // CurrentItemNumber is set before the range check, so a refused index is still the current
        // item.
        CurrentItemNumber = index;
        if (index < 1 || index > row.Count) {
          JobStatus = 212;
          return 0;
        }
        if (slot) {
          if (list != nullptr) {
            // The offset is clamped at 0. For example, baseIndex 10 and index 13 select entry 3,
            // and the list first grows to 4 zeroed records.
            size_t at = static_cast<size_t>(std::max(index - baseIndex, 0));
            while (list->size() <= at) list->emplace_back(recordSize, 0);
            place = (*list)[at].data();
            room = recordSize;
          }
        } else {
          // A non-slot job writes the index as a 2-byte number. A slot job's index takes no bytes.
          size = 2;
          numeric(field, 0, 2);
        }
        break;
      }
      case 'C': {
        size = static_cast<size_t>(std::max<int>(f.length, 0));
        if (field == nullptr) {
          nameLength = 0;
          break;
        }
        std::string text = FieldText(field).substr(0, std::min<size_t>(size, static_cast<size_t>(field->length)));
        while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.pop_back();
        nameLength = text.size();
        if (fits(size)) {
          // 'F' jobs pad the name with spaces and other jobs pad with NUL, before the mapped
          // characters go in.
          std::memset(place + pos, letter == 'F' ? ' ' : 0, size);
          for (size_t i = 0; i < text.size(); ++i) place[pos + i] = static_cast<uint8_t>(PcCharToDevice(text[i]));
        }
        break;
      }
      case 'E':
        size = static_cast<size_t>(std::max<int>(f.length + 1, 0) / 2);
        if (field != nullptr) {
          std::string digits;
          if (!EanDigits(FieldText(field), &digits)) {
            JobStatus = 212;
          } else if (digits.size() > 2 * size) {
            JobStatus = 214;
          } else if (fits(size)) {
            HexToBytes(place + pos, static_cast<int>(size), digits.c_str());
          }
        }
        break;
      case 'B':
        size = 1;
        if (field != nullptr) {
          int32_t value = 0;
          if (!FieldWholeNumber(field, &value)) break;
          // In 'F' jobs a positive table value is lowered by one, so 1 is sent as 0.
          if (letter == 'F' && value > 0) --value;
          if (value < 0 || value > 0xFF) {
            JobStatus = 214;
            break;
          }
          if (fits(size)) place[pos] = static_cast<uint8_t>(value);
        }
        break;
      case 'N':
        size = 2;
        if (field != nullptr) numeric(field, f.decimals, 2);
        break;
      case 'P':
        size = 4;
        // Prices always use the register's price decimals, whatever the field's own decimals are.
        if (field != nullptr) numeric(field, RegisterInfo.PriceDecimals, 4);
        break;
      case 'Q':
        size = 4;
        if (field != nullptr) numeric(field, letter == 'F' ? RegisterInfo.QuantityDecimals : f.decimals, 4);
        break;
      case '#':
        // '#' takes no bytes of its own. The department is kept for the later 'T' or STATUS flag
        // field. A failed read still stops the build through JobStatus.
        if (field != nullptr) FieldWholeNumber(field, &department);
        break;
      case 'T': {
        // The VAT level is written into a 2-byte flag area only in 'F' jobs. Other jobs just
        // remember the level for STATUS.
        size = letter == 'F' ? 2 : 0;
        if (field == nullptr) break;
        double rate = 0;
        if (!FieldNumber(field, &rate)) return 0;
        level = FindTaxLevel(rate, RegisterInfo.TaxLevelCount);
        if (level < 0) {
          JobStatus = 215;
          return 0;
        }
        if (letter == 'F' && fits(size)) {
          FlagArea area(place + pos, room - pos);
          if (department >= 1) ConvertFlagField(letter, 'W', 1, FlagDepartment, area.bytes(), nullptr, department);
          if (JobStatus == 0) ConvertFlagField(letter, 'W', 1, FlagVatLevel, area.bytes(), nullptr, level);
        }
        break;
      }
      case 'F': {
        // flagKey counts every 'F' field, including skipped ones, so it matches the flag layout
        // numbering. When the layout is missing, the field takes 0 bytes.
        ++flagKey;
        if (FindFlagLayout(letter, flagKey) == nullptr || place == nullptr || pos >= room) break;
        std::string digits;
        if (field != nullptr && !FlagDigits(FieldText(field), &digits)) {
          JobStatus = 212;
          return 0;
        }
        // A blank or zero field takes the template.
        bool given = digits.find_first_not_of(" 0") != std::string::npos;
        FlagArea area(place + pos, room - pos);
        size = static_cast<size_t>(
            ConvertFlagField(letter, 'W', flagKey, 0, area.bytes(), given ? &digits : nullptr));
        if (flagKey == 1 && JobStatus == 0) {
          // The other fields' digits take the place of STATUS's own.
          if ((row.RecordFlags & SingleRecordPackets) && nameLength > 0)
            ConvertFlagField(letter, 'W', 1, FlagState, area.bytes(), nullptr, 3);
          if (JobStatus == 0 && department >= 1)
            ConvertFlagField(letter, 'W', 1, FlagDepartment, area.bytes(), nullptr, department);
          if (JobStatus == 0 && level >= 0)
            ConvertFlagField(letter, 'W', 1, FlagVatLevel, area.bytes(), nullptr, level);
        }
        break;
      }
      case 'M':
        size = 1;
        if (field != nullptr) {
          int32_t mode = 0;
          if (!FieldWholeNumber(field, &mode)) return 0;
          // Only modes 0 to 2 are accepted. Mode 0 leaves the byte as it was.
          if (mode < 0 || mode > 2) {
            JobStatus = 212;
            return 0;
          }
          if (mode != 0 && fits(size)) place[pos] = static_cast<uint8_t>(mode);
        }
        if (SaleItemFields != nullptr && fits(size)) {
          // The quantity lies 7 bytes past SaleItemFields. A negative quantity forces mode 2 and
          // is rewritten as its magnitude; for example, -3 becomes 3 with mode 2.
          int32_t quantity = Int32At(SaleItemFields + 7);
          if (quantity < 0) {
            place[pos] = 2;
            PutLittleEndian(SaleItemFields + 7, -int64_t{quantity}, 4);
          }
        }
        break;
      default:
        break;
    }
    // A field that only set JobStatus and broke out of the switch also ends the build here.
    if (JobStatus != 0) return 0;
    // pos advances even when nothing was written, so later fields keep their layout offsets.
    pos += size;
  }
  return 1;
}

namespace {

// One decoded field, before it goes into the table.
struct FieldValue {
  // nonZero feeds the SKIPZERO test. A None value blanks its table field.
  enum Kind { None, Text, Whole, Real } kind = None;
  std::string text;
  int32_t whole = 0;
  double real = 0;
  bool nonZero = false;
};

// Divides by 10 per decimal through repeated 0.1 steps. For example, 1235 with 2 decimals gives
// about 12.35.
double Scaled(double value, int decimals) {
  for (int i = 0; i < decimals; ++i) value *= 0.1;
  return value;
}

}  // namespace

int StoreDeviceRecord(db4table* table, const JobEntry& row, int index, const uint8_t* record,
                      size_t size) {
  // ToRecord 0 means there is no upper bound. Records outside the range still count as handled.
  if (index < JobParams.FromRecord || (JobParams.ToRecord != 0 && index > JobParams.ToRecord)) return 1;
  const char letter = Upper(row.Letter);

  // Short records (older daily reports, short VAT records) read as zeros
  // past their end.
  size_t extent = std::max({size, static_cast<size_t>(std::max<int32_t>(row.ReceiveSize, 0)), ReadExtent(row)});
  std::vector<uint8_t> bytes(extent, 0);
  if (size > 0) std::memcpy(bytes.data(), record, size);

  if (letter == 'Q' && row.ReceiveSize >= 16) {
    uint8_t* end = bytes.data() + row.ReceiveSize;
    // Within the last 16 bytes of ReceiveSize, the final 4 bytes move to the front. Four blocks A
    // B C D become D A B C.
    std::rotate(end - 16, end - 4, end);
  } else if (letter == 'G') {
    double gt1 = DoubleAt(&bytes[0]), gt3 = DoubleAt(&bytes[16]);
    // The first three doubles become gt1 + |gt3|, gt1 and -|gt3|.
    double values[3] = {gt1 + std::fabs(gt3), gt1, -std::fabs(gt3)};
    std::memcpy(&bytes[0], values, sizeof values);
  }

  // When the low 16 bits of ModelMask are set, 'W' values are 4-byte integers instead of doubles.
  const bool oldModel = (RegisterInfo.ModelMask & 0xFFFFu) != 0;
  std::vector<FieldValue> values;
  size_t pos = 0;
  int flagKey = 0;
  for (int n = 0; row.Layout && row.Layout[n].name; ++n) {
    const db4field_info& f = row.Layout[n];
    // Width and decimals come from FieldList, not from the layout.
    const int decimals = FieldList[n].decimals;
    const int width = std::max<int>(FieldList[n].length, 0);
    const uint8_t* at = bytes.data() + pos;
    FieldValue v;
    auto scaled = [&](double raw) {
      v.kind = FieldValue::Real;
      v.real = Scaled(raw, decimals);
      v.nonZero = raw != 0;
    };
    switch (f.type) {
      case 'I':
        v.kind = FieldValue::Whole;
        if (row.Command == 0x1F) {
          // Command 0x1F carries the item number counted from 0, so 1 is added. Other commands
          // take the record number.
          v.whole = (at[0] | at[1] << 8) + 1;
          pos += 2;
        } else {
          v.whole = index;
        }
        v.nonZero = v.whole != 0;
        break;
      case 'C': {
        v.kind = FieldValue::Text;
        // The text stops at the first NUL. nonZero still looks at every byte of the width.
        for (int i = 0; i < width && at[i] != 0; ++i) v.text += DeviceCharToPc(static_cast<char>(at[i]));
        for (int i = 0; i < width; ++i)
          if (at[i] != 0x00 && at[i] != 0x20) v.nonZero = true;
        pos += static_cast<size_t>(width);
        break;
      }
      case 'E': {
        int count = (width + 1) / 2;
        std::string hex(static_cast<size_t>(count) * 2, '0');
        BytesToHex(hex.data(), at, count);
        // An odd width drops the leading nibble. For example, width 13 reads 7 bytes as 14 digits
        // and keeps 13.
        if (width % 2) hex.erase(0, 1);
        v.kind = FieldValue::Text;
        v.text = hex;
        v.nonZero = hex.find_first_not_of('0') != std::string::npos;
        pos += static_cast<size_t>(count);
        break;
      }
      case 'B':
        v.kind = FieldValue::Whole;
        v.whole = at[0];
        v.nonZero = v.whole != 0;
        pos += 1;
        break;
      case 'N': {
        double raw = at[0] | at[1] << 8;
        // In a 'T' job, raw values of 10000 and above are read as -100 before decimal scaling.
        if (letter == 'T' && raw >= 10000) raw = -100;
        scaled(raw);
        pos += 2;
        break;
      }
      case 'P':
      case 'Q':
        scaled(Int32At(at));
        pos += 4;
        break;
      case 'W':
        if (oldModel) {
          scaled(Int32At(at));
          pos += 4;
        } else {
          scaled(DoubleAt(at));
          pos += 8;
        }
        break;
      case 'A':
        scaled(DoubleAt(at));
        pos += 8;
        break;
      case '#': {
        // '#' and 'T' do not advance pos. They read the flag area at the current position, which a
        // following 'F' field reads again.
        uint8_t area[FlagAreaBytes];
        std::memcpy(area, at, sizeof area);
        v.kind = FieldValue::Whole;
        v.whole = ConvertFlagField(letter, 'R', 1, FlagDepartment, area, nullptr);
        v.nonZero = v.whole != 0;
        break;
      }
      case 'T': {
        uint8_t area[FlagAreaBytes];
        std::memcpy(area, at, sizeof area);
        v.kind = FieldValue::Real;
        v.real = TaxRateForLevel(ConvertFlagField(letter, 'R', 1, FlagVatLevel, area, nullptr));
        v.nonZero = v.real != 0;
        break;
      }
      case 'F': {
        ++flagKey;
        if (FindFlagLayout(letter, flagKey) == nullptr) break;
        uint8_t area[FlagAreaBytes];
        std::memcpy(area, at, sizeof area);
        v.kind = FieldValue::Text;
        // The field's byte count is whatever the flag conversion reports.
        pos += static_cast<size_t>(ConvertFlagField(letter, 'R', flagKey, 0, area, &v.text));
        v.nonZero = v.text.find_first_not_of("0 ") != std::string::npos;
        break;
      }
      default:
        break;
    }
    values.push_back(std::move(v));
  }

  if (Setting("SKIPZERO").value != 0 && (SkipZeroFirst != 0 || SkipZeroLast != 0)) {
    bool keep = false;
    // Field numbers are 1-based and out-of-range ones never keep the record. For example, First 2
    // and Last 3 keep the record when field 2 or 3 is non-zero.
    for (int n = SkipZeroFirst; n <= SkipZeroLast && !keep; ++n)
      keep = n >= 1 && static_cast<size_t>(n) <= values.size() && values[static_cast<size_t>(n - 1)].nonZero;
    if (!keep) return 1;
  }

  tbl4new_record(table, 0);
  for (size_t n = 0; n < values.size(); ++n) {
    // Values go into table fields by position n + 1, and missing fields are skipped.
    db4field* field = tbl4field_at(table, static_cast<int>(n + 1));
    if (field == nullptr) continue;
    const FieldValue& v = values[n];
    switch (v.kind) {
      case FieldValue::Text: fld4put_text_n(field, v.text.data(), static_cast<int>(v.text.size())); break;
      case FieldValue::Whole: fld4put_long(field, v.whole); break;
      case FieldValue::Real: fld4put_double(field, v.real); break;
      case FieldValue::None: fld4blank(field); break;
    }
  }
  tbl4write_new_record(table);
  // A table error during the write ends the job here, yet the function still returns 1.
  AbortOnLibraryError(&TableContext);
  return 1;
}
