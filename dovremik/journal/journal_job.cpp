/*
 * Downloads the register's electronic journals into verified files below the journal root, or
 * erases them. RunJournalJob picks the root and calls JournalJob, which branches on InfoFlags bit
 * 0. Newer registers go through the info command, the sizes command, then the text and data
 * downloads. Older ones build an identity from the identification reply's date and fetch one text
 * journal, translated line by line. Each write also feeds the file-scope JournalCrc. When the
 * identity changes or a download ends, the file is reopened and its CRC compared. JobStatus 207,
 * the register's end packet, is the normal end of data, and LinkJournalData records whether any
 * journal came.
 */
#include "dovremik/journal/journal_job.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "dovremik/job_params.h"
#include "dovremik/journal/crc16.h"
#include "dovremik/journal/journal_files.h"
#include "dovremik/journal/journal_lines.h"
#include "dovremik/journal/journal_names.h"
#include "dovremik/link/connection.h"
#include "dovremik/link/packet.h"
#include "dovremik/register_state.h"
#include "dovremik/settings.h"
#include "frame/exe_dir.h"
#include "frame/job_host.h"
#include "frame/output.h"

namespace {

constexpr uint8_t InfoCommand = 0xC0;
constexpr uint8_t SizesCommand = 0xA4;
constexpr int SizesReplySize = 8;  // data bytes, then text lines
constexpr uint8_t TextDownload = 0xBF;
constexpr uint8_t DataDownload = 0xBE;
constexpr uint8_t OldTextJournal = 0xA2;
constexpr uint8_t PrintCommand = 0x28;
constexpr uint8_t EraseFirst = 0x23;
constexpr uint8_t EraseSecond = 0x21;
constexpr uint8_t DownloadEndCode = 220;

constexpr int IdentityLength = 13;  // YYYYMMDDNNNNN
// A data block carries two leading bytes and the 13-digit identity at offset 2; its journal bytes
// start at offset 15.
constexpr int BlockHeaderBytes = 15;
// The header block is word 0 equal to zero, followed by the announced byte count as a dword at
// offset 2.
constexpr int FirstBlockBytes = 6;
constexpr size_t VerifyPiece = 64;

// Register texts in the register's characters (0x9C Ž, 0x7C Á).
constexpr const char* FillLine = " \x9C" "URN\x7C" "LY %u%%: OK%c";
constexpr const char* OkLine = " \x9C" "URN\x7C" "LY OK ";
constexpr const char* NoJournalLine = " BEZ \x9C" "URN\x7C" "LOV ";
constexpr const char* CheckFailedLine = " CHYBA KONTROLY ";

// Sum of everything written to the current file; reset whenever a new file starts, and compared on
// read-back.
uint16_t JournalCrc = 0;

// Bit 0 is set by TakeRegisterInfo when the identification reply marks a newer register.
bool NewerGeneration() { return (RegisterInfo.InfoFlags & 1) != 0; }

bool AllDigits(const uint8_t* d, int n) {
  for (int i = 0; i < n; ++i)
    if (d[i] < '0' || d[i] > '9') return false;
  return true;
}

// A local failure (directory, name, write, reopen) has no code of the
// exchange: it must not end as a success.
void LocalFailure() {
  // Only 0 and the normal end 207 are replaced; a register error code already in JobStatus is
  // kept.
  if (JobStatus == 0 || JobStatus == 207) JobStatus = 200;
}

// Takes packet bytes that hold no journal content back out of ProgressDone.
void ChargeProgress(int32_t bytes) { JobParams.ProgressDone -= bytes; }

bool CreateJournalFile(JournalFile& file, std::string& rel, uint8_t command, const char* identity) {
  // The month folder is created with its parents before the name is chosen, because MakeUniqueName
  // probes for files inside it.
  const std::string directory = JournalMonthDirectory(RegisterInfo.JournalDirName, identity);
  if (!ForceJournalDirectory(directory)) return false;
  rel = directory + JournalFileName(identity, command == DataDownload);
  // May rewrite rel to a free variant; fails when every variant is taken.
  if (!MakeUniqueName(rel, NewerGeneration())) return false;
  return OpenJournalFile(file, rel, true);
}

// Reads the file back; 9 when its CRC differs from the one computed while
// writing, 200 when it cannot be reopened.
bool VerifyJournalFile(JournalFile& file, const std::string& rel, uint16_t crc) {
  // The writing handle is closed first, and the file is summed as reopened from disk. Either way,
  // file ends closed.
  CloseJournalFile(file);
  JournalFile reread;
  if (!OpenJournalFile(reread, rel, false)) {
    LocalFailure();
    return false;
  }
  uint16_t stored = 0;
  uint8_t piece[VerifyPiece];
  // At most the size reported at open is read, in 64-byte pieces. A failed or empty read stops
  // early, and the shorter sum then ends as status 9.
  long long left = reread.size;
  while (left > 0) {
    long got = ReadJournalFile(reread, piece, static_cast<size_t>(std::min<long long>(left, VerifyPiece)));
    if (got <= 0) break;
    stored = Crc16Update(stored, piece, static_cast<size_t>(got));
    left -= got;
  }
  CloseJournalFile(reread);
  if (stored != crc) {
    JobStatus = 9;
    return false;
  }
  return true;
}

// The current file of a failed download goes.
void DropJournalFile(JournalFile& file, const std::string& rel) {
  CloseJournalFile(file);
  // Both results are ignored, so a file that cannot be removed stays where it is.
  SetJournalReadOnly(rel, false);
  DeleteJournalFile(rel);
}

bool ReadJournalInfo() {
  Packet cmd = MakeCommandPacket(InfoCommand, 2, 1);
  bool haveInfo = false;
  if (StartCommand(cmd) == 0) {
    ReceiveDataPacket(PacketBuffer, 10);
    // The first reply must have word 0 equal to zero. Its word 2 gives n, and the next packet is
    // received with bound n + 5, which must fit PacketBound or the status is 204.
    if (JobStatus == 0 && PacketBuffer.Length() >= 4 && PacketBuffer.Word(0) == 0) {
      const int n = PacketBuffer.Word(2);
      SendAck(0);
      if (n + 5 > PacketBound) {
        JobStatus = 204;
      } else if (ReceiveDataPacket(PacketBuffer, static_cast<uint16_t>(n + 5)) == 0) {
        haveInfo = true;
        SendAck(0);
        ReceiveAck();
      }
    }
    // Reached whenever StartCommand succeeded, whatever the exchange did.
    EndCommand(cmd, 0);
  }
  // The 16 digits decide, whatever byte 2 says.
  const uint8_t* d = PacketBuffer.data;
  // NameRegisterDirectory reads bytes 7..19 of this reply. Example: digits "1234567890123456" at
  // 4..19 give "45678901.23/P456". This runs after JournalJob's MakeDirNameSafe, so the '/' stays
  // and makes a nested register folder. When the check fails, JournalDirName keeps the name
  // TakeRegisterInfo built.
  if (JobStatus == 0 && haveInfo && PacketBuffer.Length() >= 20 && AllDigits(d + 4, 16)) {
    NameRegisterDirectory(RegisterInfo.JournalDirName, sizeof RegisterInfo.JournalDirName, d);
  }
  return JobStatus == 0;
}

// Progress total from the sizes reply; *lines takes the text lines.
bool ReadJournalSizes(uint32_t* lines) {
  Packet cmd = MakeCommandPacket(SizesCommand, 0, 0);
  // The reply holds the data journal's byte count as dword 0 and the text line count as dword 4.
  if (!RequestBlock(cmd, PacketBuffer, PacketBound) || ReplyShorterThan(PacketBuffer, SizesReplySize)) return false;
  const uint32_t dataBytes = PacketBuffer.Dword(0);
  *lines = PacketBuffer.Dword(4);
  // Example: 1000 lines count 26000 bytes. A newer register adds its data bytes, and the total is
  // capped at INT32_MAX.
  long long total = static_cast<long long>(*lines) * JournalLineBytes;
  if (NewerGeneration()) total += dataBytes;
  JobParams.ProgressTotal = static_cast<int32_t>(std::min<long long>(total, INT32_MAX));
  return true;
}

bool DownloadJournal(uint8_t command) {
  Packet cmd = MakeCommandPacket(command, 0, 0);
  if (StartCommand(cmd) != 0) return false;

  uint32_t announced = 0;
  uint32_t written = 0;
  JournalFile file;
  std::string current;  // the file of the identity being received
  bool haveFile = false;
  char identity[IdentityLength + 1] = "";
  // Each packet is either a header block or a data block. The loop ends when ReceiveDataPacket
  // fails, normally with 207 at the register's end packet.
  while (ReceiveDataPacket(PacketBuffer, PacketBound) == 0) {
    const int length = PacketBuffer.Length();
    const uint8_t* d = PacketBuffer.data;
    if (length >= 2 && PacketBuffer.Word(0) == 0) {
      if (length < FirstBlockBytes) {
        JobStatus = 213;
        break;
      }
      announced = PacketBuffer.Dword(2);
      ChargeProgress(length);  // the header is no progress
      SendAck(0);
      continue;
    }
    // Every non-header packet is charged its 15 header bytes before any check.
    ChargeProgress(BlockHeaderBytes);
    if (length < BlockHeaderBytes || !AllDigits(d + 2, IdentityLength)) {
      JobStatus = 213;
      break;
    }
    // Blocks with the same identity append to the open file. A new identity first verifies and
    // closes the previous file.
    if (!haveFile || std::memcmp(identity, d + 2, IdentityLength) != 0) {
      if (haveFile && !VerifyJournalFile(file, current, JournalCrc)) break;
      // Cleared before creating, so a failed creation does not send the earlier, verified file to
      // DropJournalFile through the overwritten path.
      haveFile = false;
      JournalCrc = 0;
      std::memcpy(identity, d + 2, IdentityLength);
      if (!CreateJournalFile(file, current, command, identity)) {
        LocalFailure();
        break;
      }
      haveFile = true;
    }
    const size_t n = static_cast<size_t>(length - BlockHeaderBytes);
    if (!WriteJournalChunks(file, d + BlockHeaderBytes, n)) {
      LocalFailure();
      break;
    }
    JournalCrc = Crc16Update(JournalCrc, d + BlockHeaderBytes, n);
    // Counts journal bytes across all files of this command, for the comparison with the announced
    // count.
    written += static_cast<uint32_t>(n);
    SendAck(0);
  }

  // EndCommand can reset JobStatus to 0. The loop's status is restored so that 207 or the failure
  // still decides the outcome below.
  const int saved = JobStatus;
  EndCommand(cmd, DownloadEndCode);
  JobStatus = saved;
  // A file already read back, or one whose download failed here, needs no check.
  if (haveFile && file.handle >= 0 && JobStatus != 9 && JobStatus != 200)
    VerifyJournalFile(file, current, JournalCrc);
  // The flag outlives this call. A data download announcing nothing after a text journal must then
  // receive exactly 0 bytes.
  if (announced != 0) LinkFlags |= LinkJournalData;
  const bool journal = (LinkFlags & LinkJournalData) != 0;

  // Success needs the normal end and, when a journal is flagged, exactly the announced bytes.
  // Example: 5000 announced and 4990 written drops the file and returns false.
  if (JobStatus == 207 && (!journal || written == announced)) {
    if (!journal || !haveFile) return true;
    if (SetJournalReadOnly(current, true)) return true;
    JobStatus = 200;  // stored and verified, only not marked: it stays
    return false;
  }
  // Only the current file goes; files of earlier identities that already verified stay.
  if (haveFile) DropJournalFile(file, current);
  return false;
}

bool DownloadJournalsNew() {
  uint32_t lines = 0;
  return ReadJournalInfo() && ReadJournalSizes(&lines) && DownloadJournal(TextDownload) &&
         DownloadJournal(DataDownload);
}

// Whole lines of the older text journal into the file; a rest shorter
// than a line is dropped.
bool WriteJournalLines(JournalFile& file, const uint8_t* bytes, int n, uint32_t* lineCount) {
  uint8_t line[JournalLineBytes];
  // Example: n = 60 gives two lines of 24 characters, stored as 52 bytes, and the last 12 bytes
  // are dropped.
  for (; n >= JournalLineChars; bytes += JournalLineChars, n -= JournalLineChars) {
    TranslateJournalLine(bytes, line);
    if (!WriteJournalFile(file, line, sizeof line)) return false;
    JournalCrc = Crc16Update(JournalCrc, line, sizeof line);
    ++*lineCount;
  }
  return true;
}

bool DownloadTextJournal(const char* identity, uint32_t lines) {
  JournalFile file;
  std::string rel;
  if (!CreateJournalFile(file, rel, OldTextJournal, identity)) {
    LocalFailure();
    return false;
  }
  // The line count travels as high and low 16-bit words: 70000 becomes 1 and 4464.
  Packet cmd = MakeCommandPacket(OldTextJournal, static_cast<uint16_t>(lines >> 16),
                                 static_cast<uint16_t>(lines));
  if (StartCommand(cmd) != 0) {
    DropJournalFile(file, rel);
    return false;
  }
  // CreateJournalFile does not touch the sum, so it starts here.
  JournalCrc = 0;
  uint32_t received = 0;
  while (ReceiveDataPacket(PacketBuffer, PacketBound) == 0) {
    ChargeProgress(2);
    const int length = PacketBuffer.Length();
    if (length < 2) {
      JobStatus = 213;
      break;
    }
    if (!WriteJournalLines(file, PacketBuffer.data + 2, length - 2, &received)) {
      LocalFailure();
      break;
    }
    SendAck(0);
  }
  const int saved = JobStatus;
  EndCommand(cmd, 0);
  if (received != 0) LinkFlags |= LinkJournalData;

  // Success needs the normal end and exactly the requested number of lines, and the file must also
  // verify.
  if (saved == 207 && received == lines) {
    // A register without a journal: no file, and no failure.
    if (received != 0 && VerifyJournalFile(file, rel, JournalCrc)) return true;
  } else if (saved == 207) {
    JobStatus = 207;  // the journal did not come as announced
  }
  // Reached on every path but a verified success, including a journal with no lines, so the
  // created file is removed.
  DropJournalFile(file, rel);
  return false;
}

bool DownloadJournalsOld() {
  // The register's date DDMMYY ends the identification reply, which is
  // still in the packet buffer.
  const int length = PacketBuffer.Length();
  // The date is the reply's last 6 bytes; max keeps the pointer inside a shorter reply, which the
  // length check below then rejects.
  const uint8_t* date = PacketBuffer.data + std::max(length - 6, 0);
  char identity[IdentityLength + 1];
  // Bytes "ddmmyy" become the identity "20yymmdd00001"; non-digit bytes fail the check with 213.
  std::snprintf(identity, sizeof identity, "20%.2s%.2s%.2s00001", reinterpret_cast<const char*>(date + 4),
                reinterpret_cast<const char*>(date + 2), reinterpret_cast<const char*>(date));
  if (length < 6 || !AllDigits(reinterpret_cast<const uint8_t*>(identity), IdentityLength)) {
    JobStatus = 213;
    return false;
  }
  uint32_t lines = 0;
  return ReadJournalSizes(&lines) && DownloadTextJournal(identity, lines);
}

bool EraseJournalPart(uint8_t command) {
  Packet cmd = MakeCommandPacket(command, 0, 0);
  if (StartCommand(cmd) == 0) {
    Packet data;
    data.type = PacketData;
    // The command is ended only when this 8-byte data packet is acknowledged; the result is
    // whatever JobStatus holds afterwards.
    data.SetLength(8);
    if (SendPacketAwaitAck(data) == 0) EndCommand(cmd, 0);
  }
  return JobStatus == 0;
}

}  // namespace

void ResetJournalCrc() { JournalCrc = 0; }

void PrintOnRegister(const char* text, char fill) {
  // The line is 22 characters wide for registers with PLU names longer than 18, else 16.
  const int width = RegisterInfo.PluNameLength > 18 ? 22 : 16;
  const int length = static_cast<int>(std::strlen(text));
  // Example: width 16 and a 10-character text give offset (16 - 2 - 10 + 1) / 2 = 2. Offsets
  // outside 0..10 fall back to 0.
  int offset = (width - 2 - length + 1) / 2;
  if (offset < 0 || offset > 10) offset = 0;

  Packet line;
  line.type = PacketData;
  // The data is two zero bytes followed by 22 fill characters, with the text laid over them and
  // cut to the room left after the offset.
  line.SetLength(24);
  line.data[0] = line.data[1] = 0;
  std::memset(line.data + 2, static_cast<unsigned char>(fill), 22);
  std::memcpy(line.data + 2 + offset, text, static_cast<size_t>(std::min(length, 22 - offset)));

  Packet cmd = MakeCommandPacket(PrintCommand, 0, 1);
  if (StartCommand(cmd) != 0) return;
  SendPacketAwaitAck(line);
  EndCommand(cmd, 0);
}

bool JournalJob() {
  // Cleared first so that only this job's downloads can set it.
  LinkFlags &= static_cast<uint8_t>(~LinkJournalData);
  MakeDirNameSafe(RegisterInfo.JournalDirName);
  const bool newer = NewerGeneration();
  const bool ok = newer ? DownloadJournalsNew() : DownloadJournalsOld();
  if (ok) {
    // A successful download leaves the end status 207, which becomes 0 here.
    JobStatus = 0;
    if (Setting("PRINT").value != 0) {
      char line[32];
      // The line reports no journal, the fill percentage for newer registers (JournalFill,
      // 0..100), or a plain OK for older ones.
      if (!(LinkFlags & LinkJournalData))
        std::snprintf(line, sizeof line, "%s", NoJournalLine);
      else if (newer)
        std::snprintf(line, sizeof line, FillLine, unsigned{RegisterInfo.JournalFill}, ' ');
      else
        std::snprintf(line, sizeof line, "%s", OkLine);
      PrintOnRegister(line, '#');
      JobStatus = 0;  // a failed print does not fail the job
    }
  } else if (JobStatus == 9) {
    PrintOnRegister(CheckFailedLine, '!');
    JobStatus = 9;
  }
  return ok;
}

bool EraseJournals() { return EraseJournalPart(EraseFirst) && EraseJournalPart(EraseSecond); }

void RunJournalJob(const char* tableArgument) {
  // Any mode but '0' erases, and no journal root is chosen.
  if (JobParams.JobMode != '0') {
    EraseJournals();
    return;
  }
  if (tableArgument != nullptr)
    JournalDirectory = tableArgument;
  else if (Setting("DOCPATH").set)
    JournalDirectory = Setting("DOCPATH").text ? Setting("DOCPATH").text : "";
  else
    JournalDirectory = GetJournalDirectory();
  if (JournalDirectory.empty()) JournalDirectory = GetExeDirectory();
  WriteOutput("#\b");
  JournalJob();
}
