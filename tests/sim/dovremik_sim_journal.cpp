/*
 * Serves the register's electronic journals through read and write handlers that all share one
 * Journals object by shared_ptr, so changes made to it later show in the next reply. Each read
 * handler builds the data packets of one command from the journals, the text download is bent by
 * the chosen JournalFault after its blocks are built, and the erase handlers empty the journals
 * they name.
 */
#include "tests/sim/dovremik_sim_journal.h"

#include <algorithm>
#include <map>

namespace sim {

namespace {

constexpr uint8_t InfoCommand = 0xC0, SizesCommand = 0xA4, TextDownload = 0xBF, DataDownload = 0xBE,
                  OldTextJournal = 0xA2, EraseData = 0x23, EraseText = 0x21;

Bytes Le32(uint32_t v) {
  Bytes b(4);
  PutWord(b, 0, v, 4);
  return b;
}

uint32_t TotalBytes(const std::vector<JournalEntry>& entries) {
  uint32_t n = 0;
  for (const JournalEntry& e : entries) n += static_cast<uint32_t>(e.bytes.size());
  return n;
}

uint32_t TextLines(const std::vector<JournalEntry>& entries) {
  uint32_t n = 0;
  // Counts '\n' bytes, so a CRLF line counts once: a stock entry gives 8, the two stock entries
  // 16.
  for (const JournalEntry& e : entries) n += static_cast<uint32_t>(std::count(e.bytes.begin(), e.bytes.end(), '\n'));
  return n;
}

std::vector<Bytes> InfoReply(const Journals& j) {
  // The announced length goes low byte first into bytes 2 and 3: 20 gives {0, 0, 20, 0}. HugeInfo
  // announces 1496, but the record that follows stays 20 bytes.
  const uint16_t n = j.fault == JournalFault::HugeInfo ? 1496 : 20;
  Bytes first{0, 0, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
  Bytes info(20, 0);
  // An empty info string marks byte 2 with 0xFF; otherwise up to 16 characters go from byte 4 on,
  // with zeros after a shorter one.
  info[2] = j.info.empty() ? 0xFF : 0;
  for (size_t i = 0; i < 16 && i < j.info.size(); ++i) info[4 + i] = static_cast<uint8_t>(j.info[i]);
  return {first, info};
}

std::vector<Bytes> TextDownloadReply(const Journals& j) {
  std::vector<Bytes> blocks = DownloadBlocks(j.text, j.blockPayload);
  // Fewer than two blocks happens only with no text entries, so an empty download gets no fault.
  if (blocks.size() < 2) return blocks;
  switch (j.fault) {
    case JournalFault::ShortBlock:
      blocks[1].resize(10);
      break;
    case JournalFault::ShortHeader:
      blocks[0].resize(4);
      break;
    case JournalFault::BadIdentity:
      // Identity characters 2 to 4 sit at bytes 4 to 6, after the 2-byte block number.
      blocks[1][4] = '/';
      blocks[1][5] = '.';
      blocks[1][6] = '.';
      break;
    case JournalFault::WrongTotal:
      PutWord(blocks[0], 2, TotalBytes(j.text) + 1, 4);
      break;
    case JournalFault::LowTotal:
      PutWord(blocks[0], 2, TotalBytes(j.text) - 1, 4);
      break;
    default:
      break;
  }
  return blocks;
}

}  // namespace

// The 6-byte header carries the byte total of all entries at offset 2. Each entry then goes out in
// chunks of at most payload bytes, each behind a 15-byte prefix: a 2-byte block number counted
// from 1 across all entries, and the identity's first 13 characters, zero-padded. A 144-byte entry
// with payload 100 gives blocks carrying 100 and 44 bytes.
std::vector<Bytes> DownloadBlocks(const std::vector<JournalEntry>& entries, size_t payload) {
  std::vector<Bytes> blocks;
  if (entries.empty()) return blocks;
  Bytes header(6, 0);
  PutWord(header, 2, TotalBytes(entries), 4);
  blocks.push_back(header);
  uint16_t number = 1;
  for (const JournalEntry& e : entries) {
    size_t at = 0;
    // As a do-while, an empty entry still yields one block holding only its prefix.
    do {
      const size_t n = std::min(payload, e.bytes.size() - at);
      Bytes block(15, 0);
      PutWord(block, 0, number++, 2);
      for (size_t i = 0; i < 13 && i < e.identity.size(); ++i) block[2 + i] = static_cast<uint8_t>(e.identity[i]);
      block.insert(block.end(), e.bytes.begin() + static_cast<long>(at), e.bytes.begin() + static_cast<long>(at + n));
      blocks.push_back(block);
      at += n;
    } while (at < e.bytes.size());
  }
  return blocks;
}

// Each packet starts with its 1-based number byte and a zero byte, then up to perPacket lines back
// to back: 30 lines at 10 per packet give three packets of 242 bytes.
std::vector<Bytes> OldJournalPackets(const std::vector<Bytes>& lines, size_t perPacket) {
  std::vector<Bytes> packets;
  for (size_t at = 0; at < lines.size(); at += perPacket) {
    Bytes p{static_cast<uint8_t>(packets.size() + 1), 0};
    for (size_t i = at; i < lines.size() && i < at + perPacket; ++i) p.insert(p.end(), lines[i].begin(), lines[i].end());
    packets.push_back(p);
  }
  return packets;
}

Bytes JournalLine(const std::string& text) {
  Bytes line(24, ' ');
  for (size_t i = 0; i < 24 && i < text.size(); ++i) line[i] = static_cast<uint8_t>(text[i]);
  return line;
}

std::shared_ptr<Journals> ServeJournals(RegisterState& state) {
  auto j = std::make_shared<Journals>();
  state.readHandlers[InfoCommand] = [j](const Command&, RegisterState&) { return InfoReply(*j); };
  // The sizes reply is the data journal's byte total, then a line count, each a 4-byte word. A
  // newer register counts newlines in the text journal and an older one counts its lines;
  // MissingLine announces one line more than is served.
  state.readHandlers[SizesCommand] = [j](const Command&, RegisterState& s) {
    uint32_t lines = s.identity.newer ? TextLines(j->text) : static_cast<uint32_t>(j->lines.size());
    if (j->fault == JournalFault::MissingLine) ++lines;
    Bytes reply = Le32(TotalBytes(j->data));
    Bytes l = Le32(lines);
    reply.insert(reply.end(), l.begin(), l.end());
    return std::vector<Bytes>{reply};
  };
  state.readHandlers[TextDownload] = [j](const Command&, RegisterState&) { return TextDownloadReply(*j); };
  state.readHandlers[DataDownload] = [j](const Command&, RegisterState&) {
    return DownloadBlocks(j->data, j->blockPayload);
  };
  state.readHandlers[OldTextJournal] = [j](const Command&, RegisterState&) {
    return OldJournalPackets(j->lines, j->linesPerPacket);
  };
  for (uint8_t code : {EraseData, EraseText}) {
    // Each erase keeps its data packet in state.written and notes its code in erased. It empties
    // the journal it names, with 0x21 clearing both text forms, and always answers 0.
    state.writeHandlers[code] = [j](const Command& c, const Bytes& data, RegisterState& s) -> uint8_t {
      s.written[c.code].push_back(data);
      j->erased.push_back(c.code);
      if (c.code == EraseData) j->data.clear();
      if (c.code == EraseText) {
        j->text.clear();
        j->lines.clear();
      }
      return 0;
    };
  }
  return j;
}

void StockJournals(Journals& journals) {
  // Each receipt is eight CRLF lines of 18 bytes, so each entry is 144 bytes; the data entry holds
  // the bytes 0 to 239.
  auto text = [](const std::string& receipt) {
    std::string s;
    for (int i = 1; i <= 8; ++i) s += receipt + " line " + std::to_string(i) + "\r\n";
    return Bytes(s.begin(), s.end());
  };
  journals.text = {{"2024123100001", text("Receipt 1")}, {"2024123100002", text("Receipt 2")}};
  Bytes data(240);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  journals.data = {{"2024123100001", data}};
  journals.lines.clear();
  for (int i = 1; i <= 30; ++i) journals.lines.push_back(JournalLine("Riadok " + std::to_string(i)));
}

bool ParseJournalFault(const std::string& name, JournalFault* fault) {
  static const std::map<std::string, JournalFault> names = {
      {"none", JournalFault::None},           {"short-block", JournalFault::ShortBlock},
      {"short-header", JournalFault::ShortHeader}, {"bad-identity", JournalFault::BadIdentity},
      {"wrong-total", JournalFault::WrongTotal}, {"low-total", JournalFault::LowTotal},
      {"huge-info", JournalFault::HugeInfo},     {"missing-line", JournalFault::MissingLine},
  };
  auto it = names.find(name);
  if (it == names.end()) return false;
  *fault = it->second;
  return true;
}

}  // namespace sim
