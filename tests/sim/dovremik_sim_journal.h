// Electronic journals for the simulated register: the newer generation's
// text and data journals served block by block (identity with every
// block), the older generation's text journal of 24-character lines, the
// information and sizes replies, and the erase commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/sim/dovremik_sim.h"

namespace sim {

// One journal file's worth: identity YYYYMMDDNNNNN and its bytes.
struct JournalEntry {
  std::string identity;
  Bytes bytes;
};

// Wire faults the register can play.
enum class JournalFault {
  None,
  ShortBlock,      // the first text block is 10 bytes long, shorter than its header
  ShortHeader,     // the header block is 4 bytes long
  BadIdentity,     // the first text block's identity is not 13 digits
  WrongTotal,      // the header of the text download announces one byte more
  LowTotal,        // the header of the text download announces one byte fewer
  HugeInfo,        // the information reply announces 1496 bytes
  MissingLine,     // older generation: one line fewer than announced
};

struct Journals {
  std::vector<JournalEntry> text;  // newer generation, command 0xBF
  std::vector<JournalEntry> data;  // newer generation, command 0xBE
  size_t blockPayload = 100;       // bytes per download block
  // Information reply: 16 digits, "" for none (byte 2 is 0xFF).
  std::string info = "0001234567890123";
  // Older generation: lines of 24 register characters.
  std::vector<Bytes> lines;
  size_t linesPerPacket = 10;
  JournalFault fault = JournalFault::None;
  // Erase commands taken, in order.
  std::vector<uint8_t> erased;
};

// Header block and data blocks of one download.
std::vector<Bytes> DownloadBlocks(const std::vector<JournalEntry>& entries, size_t payload);
// Packets of the older text journal: two leading bytes, then lines.
std::vector<Bytes> OldJournalPackets(const std::vector<Bytes>& lines, size_t perPacket);
// A 24-character line from a text (cut or filled with blanks).
Bytes JournalLine(const std::string& text);

// Serves the journals (commands 0xC0, 0xA4, 0xBF, 0xBE, 0xA2; the erase
// commands 0x23 and 0x21 empty them and note their data packet in
// state.written too).  Change the journals through the returned object
// while the simulator holds its lock (DovremikSim::Change).
std::shared_ptr<Journals> ServeJournals(RegisterState& state);

// A few entries of each kind for trying the program: two identities of
// three blocks each in the text journal, one in the data journal, and 30
// lines for an older register.
void StockJournals(Journals& journals);

// Name of a fault for the command line; false when unknown.
bool ParseJournalFault(const std::string& name, JournalFault* fault);

}  // namespace sim
