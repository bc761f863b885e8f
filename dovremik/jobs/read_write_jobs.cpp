/*
 * Moves records between the register and a table. ReadJob receives every wanted record into a
 * RecordList, then opens the job's table and stores them. WriteJob walks the table from
 * FromRecord, builds one device record per row and sends the list in one write command. ZeroJob
 * sends a one-byte data packet under the zero command. Each transfer goes between StartJobCommand
 * and EndJobCommand on JobCommandPacket, failures travel in JobStatus, and table errors go through
 * TableFailed, which aborts the job and forgets CurrentTable.
 */
#include "dovremik/jobs/read_write_jobs.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "dbf/close4.h"
#include "dbf/error4.h"
#include "dbf/field4.h"
#include "dbf/record4.h"
#include "dovremik/job_params.h"
#include "dovremik/link/connection.h"
#include "dovremik/link/packet.h"
#include "dovremik/progress.h"
#include "dovremik/settings.h"
#include "dovremik/tables/job_table.h"
#include "dovremik/tables/job_table_open.h"
#include "frame/job_host.h"
#include "frame/output.h"
#include "frame/report.h"
#include "frame/table_context.h"
#include "frame/text_file.h"

db4table* CurrentTable = nullptr;

namespace {

// Bit map of the indexes seen by a write job: bit (n-1)%8 of byte (n-1)/8 stands for index n, so
// 80 indexes fit.
uint8_t IndexSeenMap[10];

// Records of a data packet: what fits 1494 bytes.
constexpr int PacketRecordBytes = 1494;
// Rounds of three receives with bad sums before a read gives up.
constexpr int SumFailureRounds = 3;

// Progress totals are byte counts kept in 32 bits; negative totals become 0 and larger ones
// saturate.
int32_t ClampedTotal(int64_t total) {
  return static_cast<int32_t>(std::clamp<int64_t>(total, 0, INT32_MAX));
}

// A table error ends the job; AbortJob has closed every table then.
bool TableFailed() {
  // Library errors are negative codes; zero or positive means no failure.
  if (TableContext.error_code >= 0) return false;
  AbortOnLibraryError(&TableContext);
  CurrentTable = nullptr;
  return true;
}

void CloseCurrentTable() {
  if (CurrentTable != nullptr) tbl4close(CurrentTable);
  CurrentTable = nullptr;
}

}  // namespace

bool StartJobCommand(char letter, uint8_t readFlag, uint16_t p1, uint16_t p2) {
  const JobEntry* row = FindJob(letter);
  if (row == nullptr) {
    JobStatus = 205;
    return false;
  }
  // Mode '2' uses the row's zero command. The read flag is ORed in, so 0x1F read becomes 0x9F.
  uint8_t command = JobParams.JobMode == '2' ? row->ZeroCommand : row->Command;
  command |= readFlag;
  // Reads of job 'p' carry the count in p1 and 0 in p2.
  if (letter == 'p' && readFlag != 0) {
    p1 = p2;
    p2 = 0;
  }
  JobCommandPacket = MakeCommandPacket(command, p1, p2);
  StartCommand(JobCommandPacket);
  // Status 66 from StartCommand is turned into 205.
  if (JobStatus == 66) JobStatus = 205;
  return JobStatus == 0;
}

bool EndJobCommand(bool showMark) {
  if (showMark) {
    StepSpinner();
    char text[16];
    // With DISPMODE bit 1 and a progress total, the '+' is padded for the percentage display;
    // otherwise it is a bare '+' and a backspace.
    bool percent = (Setting("DISPMODE").value & 2) && JobParams.ProgressTotal != 0;
    std::snprintf(text, sizeof text, percent ? "\b %c \b\b" : "%c\b", '+');
    WriteOutput(text);
  }
  EndCommand(JobCommandPacket, 0);
  return JobStatus == 0;
}

bool SplitRecords(const Packet& packet, int size, int skip, RecordList& list) {
  int length = packet.Length();
  // A 62-byte packet with skip 2 and size 20 holds 3 records. A 61-byte packet gives n = 2, and
  // 2*20+2 = 42 does not match, so it fails with 213.
  int n = size > 0 ? (length - skip) / size : 0;
  if (size <= 0 || n < 0 || length != n * size + skip || length > PacketDataRoom) {
    JobStatus = 213;
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const uint8_t* at = packet.data + skip + i * size;
    list.emplace_back(at, at + size);
  }
  return true;
}

bool ReceiveRecords(RecordList& list, char letter, int first, int count) {
  const JobEntry* row = FindJob(letter);
  // p1 carries first - 1, so record 1 goes out as 0.
  if (!StartJobCommand(letter, 0x80, static_cast<uint16_t>(first - 1), static_cast<uint16_t>(count)))
    return false;
  const bool single = row->RecordFlags & SingleRecordPackets;
  // Single-record packets start with a two-byte block number, which is skipped when splitting.
  const int skip = single ? 2 : 0;
  const int size = row->ReceiveSize;
  int badRounds = 0;
  while (JobStatus == 0) {
    ReceiveDataPacket(PacketBuffer, PacketBound);
    // A bad sum (203) is acknowledged with 1 and received again. The third bad sum in a row keeps
    // 203 and ends the read.
    if (JobStatus == 203 && ++badRounds < SumFailureRounds) {
      JobStatus = 0;
      SendAck(1);
      continue;
    }
    if (JobStatus != 0) break;
    // A good packet resets the count, so only consecutive bad sums add up.
    badRounds = 0;
    if (!SplitRecords(PacketBuffer, size, skip, list)) break;
    SendAck(0);
  }
  // Status 207 stops the loop and the command is closed. The read succeeds only if JobStatus is 0
  // afterwards.
  if (JobStatus == 207) EndJobCommand(true);
  return JobStatus == 0;
}

bool SendRecords(const RecordList& list, char letter, int p1, int count) {
  const JobEntry* row = FindJob(letter);
  const bool single = row->RecordFlags & SingleRecordPackets;
  const size_t size = static_cast<size_t>(std::max<int32_t>(row->SendSize, 0));
  // One record plus the two-byte block number must fit the packet's data area.
  if (size == 0 || size + 2 > sizeof PacketBuffer.data) {
    JobStatus = 213;
    return false;
  }
  if (!StartJobCommand(letter, 0, static_cast<uint16_t>(p1), static_cast<uint16_t>(count))) return false;
  // Multi-record packets take as many whole records as fit 1494 bytes: with SendSize 100, that is
  // 14 per packet.
  const size_t perPacket = single ? 1 : std::max<size_t>(PacketRecordBytes / size, 1);
  uint16_t block = 0;
  size_t next = 0;
  while (next < list.size() && JobStatus == 0) {
    PacketBuffer.type = PacketData;
    size_t at = 0;
    if (single) {
      // The block number goes low byte first and counts from 0 within each command.
      PacketBuffer.data[0] = static_cast<uint8_t>(block);
      PacketBuffer.data[1] = static_cast<uint8_t>(block >> 8);
      at = 2;
      ++block;
    }
    for (size_t k = 0; k < perPacket && next < list.size(); ++k, ++next) {
      const DeviceRecord& entry = list[next];
      // Short entries are zero-padded and long ones are cut to SendSize.
      size_t copied = std::min(entry.size(), size);
      std::memcpy(PacketBuffer.data + at, entry.data(), copied);
      std::memset(PacketBuffer.data + at + copied, 0, size - copied);
      at += size;
    }
    PacketBuffer.SetLength(static_cast<uint16_t>(at));
    SendPacketAwaitAck(PacketBuffer);
  }
  // The command is closed only when every packet was acknowledged without error.
  if (JobStatus == 0) EndJobCommand(true);
  return JobStatus == 0;
}

bool MarkIndex(int n) {
  constexpr int bits = static_cast<int>(sizeof IndexSeenMap) * 8;
  if (n == 0) {
    std::memset(IndexSeenMap, 0, sizeof IndexSeenMap);
    return true;
  }
  if (n > 0) {
    // Indexes above 80 are not stored and return false.
    if (n > bits) return false;
    IndexSeenMap[(n - 1) / 8] |= static_cast<uint8_t>(1u << ((n - 1) % 8));
    return true;
  }
  if (-n > bits) return false;
  // A negative n checks 1..-n: -3 is true only when 1, 2 and 3 are all marked.
  for (int i = 1; i <= -n; ++i)
    if (!(IndexSeenMap[(i - 1) / 8] & (1u << ((i - 1) % 8)))) return false;
  return true;
}

bool PastRange() {
  // No table, or a pending library error, counts as past the range and ends any walk.
  if (CurrentTable == nullptr || TableContext.error_code < 0) return true;
  // ToRecord 0 means no upper limit, so only the table's end stops the walk.
  if (JobParams.ToRecord != 0 && tbl4current_record(CurrentTable) > JobParams.ToRecord) return true;
  return tbl4at_end(CurrentTable) != 0;
}

void ReadJob(char letter) {
  const JobEntry* row = FindJob(letter);
  RecordList list;
  if (Setting("CREATE").value != 0) {
    // CREATE only opens the job's table; nothing is received from the register.
    CurrentTable = OpenJobTable(letter);
    TableFailed();
  } else {
    const bool single = row->RecordFlags & SingleRecordPackets;
    // Copies: JobParams is packed.
    const int32_t from = JobParams.FromRecord, count = JobParams.RecordCount;
    // Single-record jobs ask for exactly the requested range. Other jobs read and store the whole
    // 1..Count.
    const int first = single ? from : 1;
    const int number = single ? count : row->Count;
    JobParams.ProgressDone = 0;
    // The total is the bytes expected: 200 records of 30 bytes give 6000.
    JobParams.ProgressTotal = ClampedTotal(int64_t{number} * row->ReceiveSize);
    if (!ReceiveRecords(list, letter, first, number)) return;
    // The table is opened only after the receive succeeded.
    CurrentTable = OpenJobTable(letter);
    if (TableFailed()) return;
    if (CurrentTable == nullptr) {
      // Refused without a report (its switch off): still no success.
      if (JobStatus == 0) JobStatus = e4create;
      return;
    }
    for (size_t i = 0; i < list.size() && JobStatus == 0 && CurrentTable; ++i) {
      // Record numbers run from first, matching what the register sent.
      StoreDeviceRecord(CurrentTable, *row, first + static_cast<int>(i), list[i].data(), list[i].size());
      if (TableFailed()) return;
    }
  }
  // The text export works on the table just filled, and also after CREATE.
  if (CurrentTable != nullptr && JobStatus == 0 && Setting("TEXTFILE").value != 0) {
    ExportTextFile(JobTableName(letter), CurrentTable, TextFormatFromSettings(Settings));
    if (TableFailed()) return;
  }
  CloseCurrentTable();
}

void WriteJob(char letter) {
  JobEntry* row = FindJob(letter);
  CurrentTable = OpenJobTable(letter);
  if (TableFailed()) return;
  if (CurrentTable == nullptr) {
    if (JobStatus == 0) JobStatus = e4open;
    return;
  }
  if (JobStatus != 0) {  // the operator's abort during a text import
    CloseCurrentTable();
    return;
  }
  // Marks left from an earlier job are cleared before this write records its indexes.
  MarkIndex(0);
  const bool single = row->RecordFlags & SingleRecordPackets;
  // Only slot jobs have register entries of their own to keep: a PLU row
  // sends exactly the table's records.
  bool merge = IsSlotJob(*row) && row->Count > 1 && !single;
  int first = 1;
  int64_t number = 0;

  // When the first layout field is of type 'I', it holds each row's item number. This first pass
  // checks every row's item and builds each record once without a list, finding the lowest item,
  // before anything is sent.
  if (row->Layout != nullptr && row->Layout[0].name != nullptr && row->Layout[0].type == 'I') {
    db4field* index = tbl4field_by_name(CurrentTable, row->Layout[0].name);
    if (index == nullptr) {
      db4error(&TableContext, e4field_name, nullptr);
      TableFailed();
      return;
    }
    tbl4read_record(CurrentTable, JobParams.FromRecord);
    if (TableFailed()) return;
    // first starts above any item so that min finds the lowest; with no rows it falls back to 1.
    first = INT_MAX;
    while (!PastRange()) {
      int32_t item = 0;
      const bool whole = FieldWholeNumber(index, &item);
      CurrentItemNumber = item;
      CurrentRecordNumber = tbl4current_record(CurrentTable);
      // Items must be whole numbers in 1..Count. The first bad one ends the job with 212 and
      // leaves its record and item numbers for the report.
      if (!whole || item < 1 || item > row->Count) {
        JobStatus = 212;
        CloseCurrentTable();
        return;
      }
      first = std::min(first, static_cast<int>(item));
      if (merge) MarkIndex(item);
      if (!BuildDeviceRecord(CurrentTable, *row, item, nullptr)) {
        if (!TableFailed()) CloseCurrentTable();
        return;
      }
      ++number;
      tbl4move(CurrentTable, 1);
      if (TableFailed()) return;
    }
    if (first == INT_MAX) first = 1;
    // Cleared so that a later failure is not reported against the last checked row.
    CurrentRecordNumber = 0;
    CurrentItemNumber = 0;
  } else {
    // Without an index field, every table record counts.
    number = tbl4record_count(CurrentTable);
  }

  // A merge covers the register's whole 1..Count. If every entry was already marked, the merge is
  // dropped and no read-back is done.
  if (merge) {
    first = 1;
    number = row->Count;
    merge = !MarkIndex(-row->Count);
  }

  // The second pass rewinds to FromRecord to build the records to send.
  tbl4read_record(CurrentTable, JobParams.FromRecord);
  if (TableFailed()) return;
  if (PastRange()) {
    CloseCurrentTable();
    return;
  }

  RecordList list;
  JobParams.ProgressDone = 0;
  // Bytes to move: the sent records, two block-number bytes per single-record packet, and the
  // read-back of a merge.
  JobParams.ProgressTotal = ClampedTotal(number * row->SendSize + (single ? 2 * number : 0) +
                                         (merge ? number * row->ReceiveSize : 0));
  if (merge) {
    // The register's entries are read first, so the list already holds them when the table's rows
    // are built into it.
    if (!ReceiveRecords(list, letter, 1, row->Count)) {
      CloseCurrentTable();
      return;
    }
    // Empty entries would overwrite the register's own.
    if (list.size() < static_cast<size_t>(row->Count)) {
      JobStatus = 213;
      CloseCurrentTable();
      return;
    }
    // Received entries beyond Count are dropped.
    list.resize(static_cast<size_t>(row->Count));
  }

  while (!PastRange()) {
    CurrentRecordNumber = tbl4current_record(CurrentTable);
    if (!BuildDeviceRecord(CurrentTable, *row, first, &list)) {
      if (!TableFailed()) CloseCurrentTable();
      return;
    }
    tbl4move(CurrentTable, 1);
    if (TableFailed()) return;
  }
  // p1 is first - 1: a merge starts at record 1, and other writes start at the lowest item.
  if (!list.empty()) SendRecords(list, letter, first - 1, static_cast<int>(list.size()));
  CloseCurrentTable();
}

void ZeroJob(char letter) {
  // The range from CheckRange goes out as start - 1 and count, followed by one acknowledged data
  // byte holding 1.
  if (!StartJobCommand(letter, 0, static_cast<uint16_t>(JobParams.FromRecord - 1),
                       static_cast<uint16_t>(JobParams.RecordCount)))
    return;
  PacketBuffer.type = PacketData;
  PacketBuffer.data[0] = 1;
  PacketBuffer.SetLength(1);
  SendPacketAwaitAck(PacketBuffer);
  if (JobStatus == 0) EndJobCommand(true);
}
