#include "quarnel/driver/transfer_loops.h"

#include "dbf/error4.h"
#include "dbf/record4.h"
#include "dbf/table4.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "frame/text_fields.h"
#include "frame/text_file.h"
#include "quarnel/driver/result_texts.h"
#include "quarnel/job_request.h"
#include "quarnel/keys/key_emulation.h"
#include "quarnel/link/frame_protocol.h"
#include "quarnel/link/port_glue.h"
#include "quarnel/link_state.h"
#include "quarnel/progress.h"
#include "quarnel/records/record_mapping.h"
#include "quarnel/register_state.h"
#include "quarnel/settings.h"

namespace {

// 'D', the slave register number, the letter.
std::string FrameHeader(char letter) {
  return {'D', JobRequest[RequestSlaveAt], JobRequest[RequestSlaveAt + 1], letter};
}

void EndOnLibraryError() { AbortOnLibraryError(&TableContext); }

// The record's text, or false when it could not be built.  A library
// error ends the job here; a record refused for its values leaves its bit
// in the link state.
bool BuildRecord(db4table* table, std::string& record, char letter, int& result) {
  const int built = JobRecords.buildRecord(table, record, letter, PriceDecimals, DepartmentFlagsAnd);
  EndOnLibraryError();
  if (LinkState.Errors != 0) return false;
  if (built != 1) {
    result = GeneralError;
    return false;
  }
  return true;
}

// Next record; false at the end.  A failed move is the library's error.
bool NextRecord(db4table* table) {
  const int moved = tbl4move(table, 1);
  EndOnLibraryError();
  return moved >= 0;
}

bool NeedsRescale(char letter) { return letter == 'X' || letter == 'c' || letter == 'd'; }

}  // namespace

uint8_t SendRecordFrames(const std::string& header, const std::string& record, char letter) {
  uint8_t answer = 0;
  for (const RecordFrame& frame : RecordFrames(header, record, letter)) {
    answer = SendDataFrame(frame.text.c_str(), frame.end);
    if (answer != ACK) break;
  }
  return answer;
}

bool UploadItemsWithoutEan(db4table* table, uint8_t& last) {
  JobRequest[RequestJobAt] = 'U';
  last = SendCommand(JobRequest);
  if (last != ACK) return false;
  const std::string header = FrameHeader('U');
  int unused = 0;
  tbl4first(table);
  EndOnLibraryError();
  while (!tbl4at_end(table)) {
    CurrentRecordNumber = tbl4current_record(table);
    if (!StepSpinner()) return false;
    db4field* ean = tbl4field_by_name(table, "EAN_KOD");
    EndOnLibraryError();
    if (IsZeroField(ean)) {
      std::string record;
      if (!BuildRecord(table, record, 'U', unused)) return false;
      last = SendDataFrame((header + record).c_str(), ETX);
      if (last != ACK) return false;
    }
    if (LinkState.Errors != 0) return false;
    if (!NextRecord(table)) return false;
  }
  EndTransfer();
  ShortPause();
  JobRequest[RequestJobAt] = 'D';
  return true;
}

uint8_t ReadRecords(db4table* table, char letter, int& result) {
  uint8_t answer;
  while ((answer = ReceiveDataFrame(FrameBuffer)) == ACK) {
    if (!StepSpinner()) break;
    // A frame without payload leaves the buffer as it was: nothing new.
    if (ReceivedPayloadLength() == 0) continue;
    const int stored = StoreDeviceRecord(table, FrameBuffer, letter, PriceDecimals, DepartmentFlagsAnd);
    EndOnLibraryError();
    if (stored > 0) break;
  }
  // Only a list that the register ended itself, between records, is whole:
  // after a link failure, a cut record or an abort nothing is rescaled or
  // exported.
  if (answer != EOT || DropPendingRecord()) return answer;
  if (DeviceVersion >= 20 && NeedsRescale(letter) && tbl4record_count(table) != 0) {
    result = RescaleQuantities(table, FrameBuffer, letter, DepartmentFlagsAnd, JobRecords.rescaleLink());
    EndOnLibraryError();
  }
  if (Setting("TEXTFILE").value != 0) {
    ExportTextFile(table->file.name, table, TextFormatFromSettings(Settings));
    EndOnLibraryError();
  }
  return answer;
}

uint8_t WriteRecords(db4table* table, char letter, int from, int to, uint8_t last, int& result) {
  const std::string header = FrameHeader(letter);
  if (from == 0) {
    tbl4first(table);
    EndOnLibraryError();
  } else {
    // A start past the table's end leaves the table where it stood: send
    // nothing from there.
    const int placed = tbl4read_record(table, from);
    EndOnLibraryError();
    if (placed != 0 || tbl4current_record(table) != from) {
      db4error(&TableContext, e4read, table->file.name, nullptr);
      EndOnLibraryError();
    }
  }
  while (!tbl4at_end(table) && (to == 0 || tbl4current_record(table) <= to)) {
    CurrentRecordNumber = tbl4current_record(table);
    if (!StepSpinner()) break;
    std::string record;
    if (!BuildRecord(table, record, letter, result)) break;
    if (letter == 'D')
      last = SendSaleKeys(table, PriceDecimals);
    else
      last = SendRecordFrames(header, record, letter);
    if (last != ACK) break;
    if (LinkState.Errors != 0) break;
    if (!NextRecord(table)) break;
  }
  // A sale stopped by an unanswered key frame keeps that answer.
  if (letter == 'D' && LinkState.Errors == 0 && last == ACK) last = FinishKeySale();
  return last;
}
