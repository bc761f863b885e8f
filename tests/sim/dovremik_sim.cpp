/*
 * Simulates a register at the other end of the line. Received bytes are assembled into packets of
 * 0xFE, a type, a two-byte length, the data and a two-byte sum, and each packet is logged and
 * answered by a phase machine. An accepted read command waits for a ping, then sends data blocks
 * one at a time, each waiting for an ACK or NAK, and finishes with an end packet. An accepted
 * write command takes data packets until an end packet and answers that with endAnswer. The faults
 * counters inject refusals, bad sums, silence and a hold that Resume releases.
 */
#include "tests/sim/dovremik_sim.h"

#include <algorithm>

namespace sim {

namespace {

// Copies at most size characters with no terminator; shorter text leaves the zeros of the zeroed
// record.
void PutText(Bytes& r, size_t at, const std::string& text, size_t size) {
  for (size_t i = 0; i < size && i < text.size(); ++i) r[at + i] = static_cast<uint8_t>(text[i]);
}

// The packet's check: its data bytes added up.
uint16_t SumOf(const Bytes& data) {
  // The sum wraps at 16 bits: data {0xFF, 0x01} gives 0x0100.
  uint16_t sum = 0;
  for (uint8_t x : data) sum = static_cast<uint16_t>(sum + x);
  return sum;
}

// The six bytes of a command packet.
Command CommandOf(const Bytes& d) {
  // Bytes 2-3 and 4-5 are read low byte first: 0x34, 0x12 gives 0x1234.
  return {d[0], d[1], static_cast<uint16_t>(d[2] | d[3] << 8), static_cast<uint16_t>(d[4] | d[5] << 8)};
}

// A partial packet older than this is dropped.
constexpr unsigned ByteGapMs = 500;
// Longer packets are taken as garbage: the program never sends one.
constexpr size_t LongestPacket = 2000;

}  // namespace

Bytes IdentifyRecord(const Identity& id) {
  // Fixed offsets in an 84-byte zeroed record; bytes 64 to 77 stay zero.
  Bytes r(84, 0);
  PutText(r, 0, "001", 3);
  PutText(r, 3, id.name, 10);
  PutText(r, 13, id.letters, 3);
  PutText(r, 16, "LCD ", 4);
  PutText(r, 20, id.newer ? "fiscal" : "nonfiscal", 12);
  PutWord(r, 32, 0x0104, 2);
  PutWord(r, 34, 0x0002, 2);
  PutWord(r, 36, id.clerks, 2);
  PutWord(r, 38, id.plus, 2);
  PutWord(r, 40, id.departments, 2);
  PutWord(r, 42, id.taxLevels, 2);
  PutWord(r, 44, id.pluNameLength, 2);
  PutWord(r, 46, id.departmentNameLength, 2);
  PutWord(r, 48, id.eanLength, 2);
  PutWord(r, 50, id.journal ? 1 : 0, 2);
  PutWord(r, 52, id.journalSize, 4);
  PutWord(r, 56, id.journalFree, 4);
  PutWord(r, 60, 1, 2);
  PutWord(r, 62, id.model, 2);
  PutText(r, 78, id.date, 6);
  return r;
}

Bytes DecimalsRecord(uint8_t price, uint8_t quantity, uint8_t newerBits, uint8_t logicalNumber) {
  return Bytes{price, 0, quantity, newerBits, 0, 0, logicalNumber, 0};
}

// One record per rate, each starting with its 1-based index; the rate goes at offset 10 only in
// records of 12 bytes or more. Two rates with size 12 give 24 bytes, with index bytes at 0 and 12.
Bytes TaxRecords(const std::vector<uint16_t>& hundredths, int recordSize) {
  Bytes r(hundredths.size() * static_cast<size_t>(recordSize), 0);
  for (size_t i = 0; i < hundredths.size(); ++i) {
    size_t at = i * static_cast<size_t>(recordSize);
    r[at] = static_cast<uint8_t>(i + 1);
    if (recordSize >= 12) PutWord(r, at + 10, hundredths[i], 2);
  }
  return r;
}

// The handlers read the state when the command arrives, so later changes to identity or the tax
// rates show up in the answers.
RegisterState::RegisterState() {
  readHandlers[0xFF] = [](const Command&, RegisterState& s) {
    return std::vector<Bytes>{IdentifyRecord(s.identity)};
  };
  readHandlers[0x81] = [](const Command&, RegisterState& s) {
    return std::vector<Bytes>{s.decimals};
  };
  readHandlers[0x85] = [](const Command&, RegisterState& s) {
    return std::vector<Bytes>{TaxRecords(s.taxRates, s.taxRecordSize)};
  };
  readHandlers[0x98] = [](const Command&, RegisterState& s) {
    uint16_t n = s.identity.plus;
    return std::vector<Bytes>{Bytes{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)}};
  };
}

DovremikSim::~DovremikSim() { Stop(); }

std::vector<LoggedPacket> DovremikSim::Log() const {
  std::vector<LoggedPacket> copy;
  // The copy is made under the lock, so the caller can walk it without holding the lock.
  Locked([&] { copy = log_; });
  return copy;
}

std::vector<LoggedPacket> DovremikSim::LogOfType(uint8_t type) const {
  std::vector<LoggedPacket> out;
  for (LoggedPacket& p : Log())
    if (p.type == type) out.push_back(std::move(p));
  return out;
}

std::vector<Command> DovremikSim::Commands() const {
  std::vector<Command> out;
  // Feed logs packets with bad sums too, so those commands are included here.
  for (const LoggedPacket& p : LogOfType(1)) {
    if (p.data.size() == 6) out.push_back(CommandOf(p.data));
  }
  return out;
}

bool DovremikSim::Held() const {
  bool held = false;
  Locked([&] { held = held_; });
  return held;
}

// Clearing holdCommand keeps the resumed SendBlock and later ones from holding again; a block is
// sent only if one was held.
void DovremikSim::Resume() {
  Locked([&] {
    faults.holdCommand = 0;
    if (!held_) return;
    held_ = false;
    SendBlock();
  });
}

void DovremikSim::OnReceived(const Bytes& bytes, unsigned now) {
  for (uint8_t b : bytes) Feed(b, now);
}

void DovremikSim::Feed(uint8_t b, unsigned now) {
  // A partial packet is dropped when more than 500 ms have passed since its last byte; the new
  // byte may then start a packet.
  if (!rx_.empty() && now - rxLastMs_ > ByteGapMs) rx_.clear();
  rxLastMs_ = now;
  // Bytes before a 0xFE start marker are skipped.
  if (rx_.empty() && b != 0xFE) return;
  rx_.push_back(b);
  if (rx_.size() < 4) return;
  // Length is read low byte first: 0x06, 0x00 means 6 data bytes, so the whole packet is 12 bytes.
  size_t length = rx_[2] | rx_[3] << 8;
  // Without this, a garbage length would stall resynchronisation until thousands of bytes had
  // arrived.
  if (length > LongestPacket) {
    rx_.clear();
    return;
  }
  if (rx_.size() < length + 6) return;
  Bytes data(rx_.begin() + 4, rx_.begin() + 4 + static_cast<long>(length));
  bool sumOk = SumOf(data) == (rx_[4 + length] | rx_[5 + length] << 8);
  uint8_t type = rx_[1];
  // The buffer is cleared before OnPacket, so whatever the answer leads to starts a fresh packet.
  rx_.clear();
  log_.push_back({now, type, data, sumOk});
  OnPacket(type, data, sumOk);
}

void DovremikSim::SendPacket(uint8_t type, const Bytes& data, bool badSum) {
  Bytes out(data.size() + 6);
  out[0] = 0xFE;
  out[1] = type;
  PutWord(out, 2, static_cast<uint32_t>(data.size()), 2);
  std::copy(data.begin(), data.end(), out.begin() + 4);
  // badSum adds one to the sum, so the program sees a mismatch.
  PutWord(out, 4 + data.size(), static_cast<uint16_t>(SumOf(data) + (badSum ? 1 : 0)), 2);
  Send(out);
}

void DovremikSim::SendBlock() {
  // When the active command and the next block index match the hold settings, nothing is sent, and
  // OnPacket ignores every packet until Resume.
  if (faults.holdCommand != 0 && command_.code == faults.holdCommand &&
      next_ == static_cast<size_t>(faults.holdAtBlock)) {
    held_ = true;
    return;
  }
  // After the last block comes an end packet with one zero data byte.
  if (next_ >= blocks_.size()) {
    phase_ = Phase::SentEnd;
    SendPacket(4, {0});
    return;
  }
  phase_ = Phase::Sending;
  // Each data block sent while badSums is above zero carries a bad sum; a NAK resends the same
  // block, which may be corrupted again.
  bool bad = faults.badSums > 0;
  if (bad) --faults.badSums;
  SendPacket(2, blocks_[next_], bad);
}

void DovremikSim::OnPacket(uint8_t type, const Bytes& data, bool sumOk) {
  // Packets are still logged by Feed, but none is answered while silent or held.
  if (faults.silent || held_) return;
  // A bad sum on a packet of any type is answered with status 1.
  if (!sumOk) {
    Answer([this] { SendStatus(1); });
    return;
  }
  switch (type) {
    case 0:  // ping
      // The first pingsBeforeSilence pings are answered; then silentPings pings go unanswered,
      // counting down when positive, and a negative value silences every later ping.
      if (faults.pingsBeforeSilence > 0) {
        --faults.pingsBeforeSilence;
      } else if (faults.silentPings != 0) {
        if (faults.silentPings > 0) --faults.silentPings;
        return;
      }
      if (phase_ == Phase::ReadAccepted) {
        next_ = 0;
        phase_ = Phase::Sending;
        Answer([this] { SendBlock(); });
      } else {
        phase_ = Phase::Idle;
        Answer([this] { SendStatus(0); });
      }
      return;
    case 1:
      OnCommand(data);
      return;
    case 2:  // data of a write
      // Data outside a write is ignored, with no answer.
      if (phase_ != Phase::Writing) return;
      Answer([&] {
        auto h = state.writeHandlers.find(command_.code);
        if (h != state.writeHandlers.end()) {
          SendStatus(h->second(command_, data, state));
        } else {
          state.written[command_.code].push_back(data);
          SendStatus(0);
        }
      });
      return;
    case 3:  // the program's ACK or NAK of a data packet
      // A single zero byte is an ACK and moves to the next block; any other single byte resends
      // the current one.
      if (phase_ != Phase::Sending || data.size() != 1) return;
      if (data[0] == 0) ++next_;
      Answer([this] { SendBlock(); });
      return;
    case 4:  // end
      // Only an end packet during a write gets an answer; in any other phase it just returns to
      // Idle.
      if (phase_ == Phase::Writing) {
        phase_ = Phase::Idle;
        Answer([this] { SendStatus(state.endAnswer); });
      } else {
        phase_ = Phase::Idle;
      }
      return;
    default:
      return;
  }
}

void DovremikSim::OnCommand(const Bytes& data) {
  // Any command abandons the transfer in progress; a refused command leaves the phase Idle.
  phase_ = Phase::Idle;
  if (data.size() != 6) {
    Answer([this] { SendStatus(1); });
    return;
  }
  Command c = CommandOf(data);
  uint8_t refusal = 0;
  // Refusals are checked in order: nakCommands, then the model set (an empty set accepts every
  // model), then per-code errors, then a read with no reply.
  if (faults.nakCommands > 0) {
    --faults.nakCommands;
    refusal = 1;
  } else if (!state.acceptedModels.empty() && !state.acceptedModels.count(c.model)) {
    refusal = 48;
  } else if (auto e = state.commandErrors.find(c.code); e != state.commandErrors.end()) {
    refusal = e->second;
  } else if (c.IsRead()) {
    // A fixed reply is used before a handler for the same code.
    auto fixed = state.readReplies.find(c.code);
    auto handler = state.readHandlers.find(c.code);
    if (fixed != state.readReplies.end()) {
      blocks_ = fixed->second;
    } else if (handler != state.readHandlers.end()) {
      blocks_ = handler->second(c, state);
    } else {
      refusal = 66;  // the register does not know the command
    }
  }
  // Only an accepted command replaces command_; a write needs no reply lookup.
  if (refusal == 0) {
    command_ = c;
    next_ = 0;
    phase_ = c.IsRead() ? Phase::ReadAccepted : Phase::Writing;
  }
  Answer([this, refusal] { SendStatus(refusal); });
}

}  // namespace sim
