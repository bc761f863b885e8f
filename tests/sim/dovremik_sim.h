// A simulated register of the first program's packet protocol, served on
// the master side of a pseudo-terminal; the program under test opens the
// slave side as its serial port.
//
// The register's state and its command handling are tables: a read command
// is answered by the data packets its handler returns, a write command's data
// packets go to its handler.  Add handlers for more commands to extend it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/simulator_base.h"

namespace sim {

// A packet as the register received it.
struct LoggedPacket {
  unsigned ms;  // since the simulator started
  uint8_t type;
  Bytes data;
  bool sumOk;
};

struct Command {
  uint8_t model;
  uint8_t code;
  uint16_t p1;
  uint16_t p2;
  bool IsRead() const { return (code & 0x80) != 0; }
};

// Fields of the identification record.
struct Identity {
  std::string name = "roze2000";  // C_NAME, NUL-padded to 10
  std::string letters = "T";      // C_PRN, NUL-padded to 3
  bool newer = true;              // C_FISCAL begins with 'f'
  uint16_t clerks = 10;
  uint16_t plus = 2400;
  uint16_t departments = 40;
  uint16_t taxLevels = 4;
  uint16_t pluNameLength = 18;
  uint16_t departmentNameLength = 18;
  uint16_t eanLength = 13;
  bool journal = true;
  uint32_t journalSize = 1000000;
  uint32_t journalFree = 250000;
  uint16_t model = 0x4B;          // N_MODEL
  std::string date = "311224";    // DDMMYY in the last six bytes
};

// The 84-byte identification record.
Bytes IdentifyRecord(const Identity& id);
// Decimals reply: d[0] price/amount, d[2] quantity, d[3] newer models'
// price bits, d[6] logical number.
Bytes DecimalsRecord(uint8_t price, uint8_t quantity, uint8_t newerBits, uint8_t logicalNumber);
// VAT reply: one record per level, the rate in hundredths of a percent at
// byte 10 of each.
Bytes TaxRecords(const std::vector<uint16_t>& hundredths, int recordSize = 16);

struct RegisterState;
// Data packets that answer a read command.
using ReadHandler = std::function<std::vector<Bytes>(const Command&, RegisterState&)>;
// Status code (0 ACK) that answers one data packet of a write command.
using WriteHandler = std::function<uint8_t(const Command&, const Bytes&, RegisterState&)>;

struct RegisterState {
  Identity identity;
  Bytes decimals = DecimalsRecord(2, 3, 0x40, 1);
  std::vector<uint16_t> taxRates = {2000, 1000, 0, 0};
  // Bytes of each record of the VAT reply; below 12 they hold no rate word.
  int taxRecordSize = 16;
  // Model codes the register accepts in commands; empty accepts any.
  std::set<uint8_t> acceptedModels;
  // Command code -> register error number answered to the command (48, 66, ...).
  std::map<uint8_t, uint8_t> commandErrors;
  // Command code -> data packets, in place of the handler's.  An empty list
  // answers with the end packet at once.
  std::map<uint8_t, std::vector<Bytes>> readReplies;
  std::map<uint8_t, ReadHandler> readHandlers;
  std::map<uint8_t, WriteHandler> writeHandlers;
  // Data packets of write commands without a handler, by command code.
  std::map<uint8_t, std::vector<Bytes>> written;
  uint8_t endAnswer = 0;  // status that answers the end of a write

  RegisterState();
};

// Faults of the line and of the register.
struct Faults : LineFaults {
  int silentPings = 0;          // pings left unanswered; -1 for every ping
  int pingsBeforeSilence = 0;   // pings answered before silentPings begin
  int nakCommands = 0;          // commands answered with NAK
  int badSums = 0;              // data packets sent with a wrong sum
  // A read of this command (0: none) stops before its data packet of this
  // index: the register holds it back until Resume.
  uint8_t holdCommand = 0;
  int holdAtBlock = 0;
};

class DovremikSim : public Simulator<RegisterState, Faults> {
 public:
  ~DovremikSim() override;

  std::vector<LoggedPacket> Log() const;
  std::vector<LoggedPacket> LogOfType(uint8_t type) const;
  // Commands received, in order.
  std::vector<Command> Commands() const;

  // The register holds a data packet back (Faults::holdCommand): the
  // program has taken every packet before it and waits for it.
  bool Held() const;
  // Sends the packet held back and serves on; the hold is over.
  void Resume();

 private:
  enum class Phase { Idle, ReadAccepted, Sending, SentEnd, Writing };

  void OnReceived(const Bytes& bytes, unsigned now) override;
  void Feed(uint8_t b, unsigned now);
  void OnPacket(uint8_t type, const Bytes& data, bool sumOk);
  void OnCommand(const Bytes& data);
  void SendPacket(uint8_t type, const Bytes& data, bool badSum = false);
  void SendStatus(uint8_t code) { SendPacket(3, {code}); }
  void SendBlock();

  std::vector<LoggedPacket> log_;

  // Receive state.
  Bytes rx_;
  unsigned rxLastMs_ = 0;

  // Exchange state.
  Phase phase_ = Phase::Idle;
  Command command_{};
  std::vector<Bytes> blocks_;
  size_t next_ = 0;
  bool held_ = false;
};

}  // namespace sim
