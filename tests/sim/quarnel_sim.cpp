/*
 * Simulates a register that exchanges STX-framed texts with check bytes and single control bytes.
 * Incoming bytes are either assembled into frames or handled as control bytes, and a phase drives
 * the exchange. An ENQ opens the request; the request frame leads either to a prepared reply, sent
 * after the program's EOT as ENQ then one frame per ACK, or to a run of data frames kept in
 * state.written. Fault counters in faults are used up as they fire.
 */
#include "tests/sim/quarnel_sim.h"

#include <cstdlib>
#include <utility>

namespace sim {

namespace {

constexpr uint8_t STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05, ACK = 0x06, DLE = 0x10, NAK = 0x15,
                  ETB = 0x17;
constexpr uint8_t Busy = ',';
constexpr uint8_t ErrorFollows = 0x40;
// Longer texts are taken as garbage: the program never sends one.
constexpr size_t LongestFrame = 1000;
constexpr size_t OverlongPayload = 300;
// The program sends a refused frame this often before it gives up.
constexpr int ProgramFrameSends = 4;

// The check byte: the XOR of the frame's bytes from after STX up to `end`.
uint8_t CheckOf(const Bytes& frame, size_t end) {
  // The end byte counts too: STX 'A' ETX gives 0x41 ^ 0x03 = 0x42.
  uint8_t check = 0;
  for (size_t i = 1; i < end; ++i) check ^= frame[i];
  return check;
}

// A code of the request's od or do field: digits, right-aligned behind
// '0' characters or blanks.
long long CodeOf(const std::string& field) { return std::strtoll(field.c_str(), nullptr, 10); }

// The item code of a 'U' record: its characters 1 to 13.
long long ItemCode(const std::string& record) {
  // A record of one character or fewer gets -1.
  return record.size() > 1 ? CodeOf(record.substr(1, 13)) : -1;
}

}  // namespace

Bytes RegisterFrame(const std::string& header, const std::string& payload, uint8_t end) {
  Bytes b{STX};
  for (char c : header + payload) b.push_back(static_cast<uint8_t>(c));
  b.push_back(end);
  b.push_back(CheckOf(b, b.size()));
  return b;
}

QuarnelSim::~QuarnelSim() { Stop(); }

std::vector<QuarnelRequest> QuarnelSim::Requests() const {
  std::vector<QuarnelRequest> r;
  Locked([&] { r = state.requests; });
  return r;
}

std::map<char, std::vector<std::string>> QuarnelSim::Written() const {
  std::map<char, std::vector<std::string>> w;
  Locked([&] { w = state.written; });
  return w;
}

bool QuarnelSim::Held() const {
  bool held = false;
  Locked([&] { held = held_; });
  return held;
}

void QuarnelSim::OnReceived(const Bytes& bytes, unsigned) {
  // While a frame is held back, the program's bytes are dropped, not kept for later.
  if (held_) return;
  for (uint8_t b : bytes) Feed(b);
}

void QuarnelSim::Feed(uint8_t b) {
  if (!inFrame_) {
    if (b == STX) {
      inFrame_ = true;
      rx_.assign(1, b);
    } else {
      OnControl(b);
    }
    return;
  }
  rx_.push_back(b);
  const size_t n = rx_.size();
  // A frame ends when the byte before the last is ETX or ETB, so the last byte is the check. The
  // text handed on leaves out STX, the end byte and the check.
  if (n >= 3 && (rx_[n - 2] == ETX || rx_[n - 2] == ETB)) {
    inFrame_ = false;
    OnFrame(std::string(rx_.begin() + 1, rx_.end() - 2), CheckOf(rx_, n - 1) == rx_[n - 1]);
  } else if (n > LongestFrame) {
    inFrame_ = false;
  }
}

void QuarnelSim::SendByte(uint8_t b) {
  // Kept so that an ENQ repeated while a request or write is open gets the same answer again.
  lastAnswer_ = b;
  Answer([&] {
    if (faults.dleBeforeAnswers) Send({DLE});
    Send({b});
  });
}

void QuarnelSim::OnControl(uint8_t b) {
  switch (b) {
    case ENQ:
      // A negative busy count answers every ENQ with Busy. With enquiriesBeforeEot 2, two opening
      // ENQs get ACK and the third gets EOT, after which the count rests at -1.
      if (faults.busy != 0) {
        if (faults.busy > 0) --faults.busy;
        SendByte(Busy);
      } else if (phase_ == Phase::RequestFrame || phase_ == Phase::Writing) {
        SendByte(lastAnswer_);  // the program asks again for its answer
      } else if (faults.enquiriesBeforeEot >= 0 && faults.enquiriesBeforeEot-- == 0) {
        EndWithEot();
      } else {
        phase_ = Phase::RequestFrame;
        SendByte(ACK);
      }
      return;
    case EOT:
      if (phase_ == Phase::Writing) {
        phase_ = Phase::Idle;
        SendByte(EOT);
      } else if (phase_ == Phase::ReplyReady) {
        if (withheld_) {
          phase_ = Phase::Idle;
          return;
        }
        phase_ = Phase::Replying;
        next_ = 0;
        SendByte(ENQ);
      } else {
        phase_ = Phase::Idle;  // the program ends the register's turn
      }
      return;
    case ACK:
      if (phase_ == Phase::Replying) SendNextFrame(false);
      return;
    case NAK:
      // A NAK steps back one frame to send it again. A NAK answering the register's ENQ finds
      // nothing to resend and is ignored.
      if (phase_ == Phase::Replying) SendNextFrame(true);
      return;
    default:
      return;
  }
}

void QuarnelSim::SendNextFrame(bool again) {
  if (again) {
    if (next_ == 0) return;
    --next_;
  }
  // Stops before frame holdAfter and sets held_, which makes OnReceived drop input.
  if (faults.holdAfter >= 0 && next_ >= static_cast<size_t>(faults.holdAfter)) {
    held_ = true;
    return;
  }
  const bool cut = faults.eotAfter >= 0 && next_ >= static_cast<size_t>(faults.eotAfter);
  if (next_ >= out_.size() || cut) {
    phase_ = Phase::Idle;
    SendByte(EOT);
    return;
  }
  // Overlong replaces every payload but still advances through out_.
  std::string payload = faults.overlong ? std::string(OverlongPayload, 'x') : out_[next_];
  ++next_;
  // The header is 'D', the slave field (or "00" for a request under 5 characters), then the job,
  // or 'Z' when there is none.
  std::string header = "D" + (request_.text.size() >= 5 ? request_.Slave() : std::string("00"));
  header += request_.Job() ? request_.Job() : 'Z';
  Bytes frame = RegisterFrame(header, payload);
  if (faults.badChecks > 0) {
    --faults.badChecks;
    frame.back() ^= 0x01;
  }
  if (faults.noStx > 0) {
    --faults.noStx;
    frame.erase(frame.begin());
  }
  Answer([&] { Send(frame); });
}

void QuarnelSim::OnFrame(const std::string& text, bool checkOk) {
  // The check is tested before the faults, so a bad check gets NAK without using up nakFrames.
  if (phase_ != Phase::RequestFrame && phase_ != Phase::Writing) return;
  if (!checkOk) {
    SendByte(NAK);
    return;
  }
  if (faults.nakFrames > 0) {
    --faults.nakFrames;
    SendByte(NAK);
    return;
  }
  if (Refused(text)) {
    SendByte(NAK);
    return;
  }
  if (AnsweredWithEot(text)) {
    EndWithEot();
    return;
  }
  if (phase_ == Phase::RequestFrame)
    OnRequest(text);
  else
    OnDataFrame(text);
}

// In a write, offered_ counts distinct data frames and advances only after an accepted one. With
// refuseFrameAt 2, the second frame is refused on four sends and a fifth send is taken.
bool QuarnelSim::Refused(const std::string& text) {
  if (faults.refuseJob == 0) return false;
  if (phase_ == Phase::RequestFrame)
    return faults.refuseFrameAt == 0 && QuarnelRequest{text}.Job() == faults.refuseJob;
  if (request_.Job() != faults.refuseJob) return false;
  // A frame that follows a refusal is the same frame again, until the
  // program's four sends are used up.
  if (refusals_ == 0) ++offered_;
  if (offered_ == faults.refuseFrameAt && refusals_ < ProgramFrameSends) {
    ++refusals_;
    return true;
  }
  refusals_ = 0;
  return false;
}

bool QuarnelSim::AnsweredWithEot(const std::string& text) const {
  if (faults.eotJob == 0) return false;
  if (phase_ == Phase::RequestFrame) return faults.eotFrameAt == 0 && QuarnelRequest{text}.Job() == faults.eotJob;
  // Matches the data frame about to be taken, counted from 1.
  return request_.Job() == faults.eotJob && dataFrames_ + 1 == faults.eotFrameAt;
}

// The frame or ENQ is not taken: the register ends its side at once.
void QuarnelSim::EndWithEot() {
  phase_ = Phase::Idle;
  SendByte(EOT);
}

void QuarnelSim::OnRequest(const std::string& text) {
  request_ = QuarnelRequest{text};
  state.requests.push_back(request_);
  // The hook runs before any reply is built, so it can change state that the reply uses.
  if (state.onRequest) state.onRequest(request_);
  dataFrames_ = 0;
  offered_ = 0;
  refusals_ = 0;
  if (auto e = state.requestErrors.find(request_.Job()); e != state.requestErrors.end()) {
    AnnounceError(e->second);
    return;
  }
  if (request_.Mode() == '0') {
    out_ = ReplyFrames(request_);
    next_ = 0;
    withheld_ = false;
    phase_ = Phase::ReplyReady;
  } else {
    // A mode '2' write drops the records stored for its job, so the built-in reply, or none,
    // answers that job afterwards.
    if (request_.Mode() == '2' && request_.Job() >= 'a') state.records.erase(request_.Job());
    phase_ = Phase::Writing;
  }
  SendByte(ACK);
}

void QuarnelSim::OnDataFrame(const std::string& text) {
  ++dataFrames_;
  // A data frame answered with an error is not kept in written.
  if (faults.dataFrameError >= 0 && dataFrames_ == faults.dataFrameErrorAt) {
    AnnounceError(faults.dataFrameError);
    return;
  }
  state.written[request_.Job()].push_back(text);
  SendByte(ACK);
}

void QuarnelSim::AnnounceError(int number) {
  // The error takes the ACK's place: the program is expected to EOT, then the error record goes
  // out like a one-frame reply.
  out_ = {ErrorRecord(number)};
  next_ = 0;
  withheld_ = faults.errorFrameWithheld;
  phase_ = Phase::ReplyReady;
  SendByte(ErrorFollows);
}

std::vector<std::string> QuarnelSim::ReplyFrames(const QuarnelRequest& request) const {
  std::vector<std::string> frames;
  const auto spread = state.fieldsPerFrame.find(request.Job());
  const int fieldsPerFrame = spread != state.fieldsPerFrame.end() ? spread->second : 0;
  for (const std::string& record : ReplyRecords(request)) {
    for (std::string& piece : RecordFrames(record, request.Job(), state.version, fieldsPerFrame))
      frames.push_back(std::move(piece));
  }
  return frames;
}

std::vector<std::string> QuarnelSim::ReplyRecords(const QuarnelRequest& request) const {
  const char job = request.Job();
  if (auto r = state.records.find(job); r != state.records.end()) {
    const long long to = CodeOf(request.To());
    // Only 'U' with a nonzero upper code filters: from 5 to 7 keeps item codes 5, 6 and 7. Stored
    // records win over the built-in replies below.
    if (job != 'U' || to == 0) return r->second;
    const long long from = CodeOf(request.From());
    std::vector<std::string> run;
    for (const std::string& record : r->second) {
      const long long code = ItemCode(record);
      if (code >= from && code <= to) run.push_back(record);
    }
    return run;
  }
  std::vector<std::string> out;
  switch (job) {
    case 'Z':
      out.push_back(VersionRecord(state.version));
      break;
    case 'A':
      out.push_back(DecimalsRecord(state.priceDecimals));
      break;
    case 'K':
      for (size_t i = 0; i < state.vatRates.size(); ++i)
        out.push_back(VatRecord(static_cast<int>(i + 1), state.vatRates[i]));
      break;
    case 'T':
      for (size_t i = 0; i < state.departmentFlags.size(); ++i)
        out.push_back(DepartmentRecord(static_cast<int>(i + 1), state.departmentFlags[i], state.version));
      break;
    // Other jobs get no records, so the first ACK after the register's ENQ meets EOT.
    default:
      break;
  }
  return out;
}

}  // namespace sim
