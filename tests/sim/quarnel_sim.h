// A simulated register of the second program's character protocol, served
// on the master side of a pseudo-terminal.
//
// The register holds fixed-width record texts per job letter and sends one
// record per frame when a read request asks for that letter; a record too
// long for one frame, or every record when the scenario asks for it, is
// spread over frames that carry whole fields.  A read of 'U' whose request
// names a last code sends only the items whose codes lie from its first to
// its last (the runs of the quantity rescaling).  The letters of the
// identification ('Z' version, 'A' price decimals, 'K' VAT rates, 'T'
// department flags) are built from the scripted state unless records of
// their own are set.  Frames written to it (write jobs, key frames of job
// 'D') are kept per job letter of their request; a request or a written
// frame of a chosen letter can be refused, or answered with EOT, and so can
// a chosen ENQ.  A zero request of a report letter empties that report.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/sim/quarnel_sim_records.h"
#include "tests/support/simulator_base.h"

namespace sim {

// A request record as the register received it.
struct QuarnelRequest {
  std::string text;  // 40 characters
  char Job() const { return text.size() > 5 ? text[5] : 0; }
  char Mode() const { return text.size() > 6 ? text[6] : 0; }
  std::string Master() const { return text.substr(1, 2); }
  std::string Slave() const { return text.substr(3, 2); }
  std::string From() const { return text.substr(7, 13); }
  std::string To() const { return text.substr(20, 13); }
  char SkipZero() const { return text.size() > 33 ? text[33] : 0; }
  std::string Code() const { return text.substr(34); }
};

struct QuarnelState {
  int version = 20;                 // two digits: 20 is version 2.0
  int priceDecimals = 2;            // 0 to 3
  std::vector<double> vatRates = {20.0, 10.0};  // percent, 0 to 4 of them
  std::vector<int> departmentFlags = {3, 3, 2};  // 2 or 3, one frame each
  // Job letter -> record texts, one per reply frame unless spread.  A text
  // is sent as it is, so a reply can also be scripted frame by frame: an
  // empty text is a frame without payload, a piece of a record a frame
  // that carries only some of its fields.
  std::map<char, std::vector<std::string>> records;
  // Job letter -> reply records of that letter are cut after every this
  // many fields (none: whole records, cut only where a frame is full).
  std::map<char, int> fieldsPerFrame;
  // Job letter -> texts of the frames written to the register (without
  // STX, end byte and check), in order.
  std::map<char, std::vector<std::string>> written;
  // Requests received, in order.
  std::vector<QuarnelRequest> requests;
  // Job letter -> error number answered to its request with an error frame.
  std::map<char, int> requestErrors;
  // Called with each request as it arrives, before it is answered (on the
  // serving thread).
  std::function<void(const QuarnelRequest&)> onRequest;
};

struct QuarnelFaults : LineFaults {
  int busy = 0;              // ENQs answered ',' (-1: every one)
  int nakFrames = 0;         // frames of the program answered NAK
  int badChecks = 0;         // reply frames sent with a wrong check byte
  int noStx = 0;             // reply frames sent without their STX
  bool overlong = false;     // reply frames of 300 payload characters
  bool dleBeforeAnswers = false;  // a DLE before each one-byte answer
  int dataFrameError = -1;   // error number answered to a written frame...
  int dataFrameErrorAt = 1;  // ...the n-th of the transfer
  bool errorFrameWithheld = false;  // 0x40 announced, then nothing
  int eotAfter = -1;         // reply lists end after this many frames
  int holdAfter = -1;        // reply lists stop after this many frames: the
                             // register answers nothing more
  // A frame of one job letter refused with NAK each time the program sends
  // it (four times), after which the program moves on or gives up:
  char refuseJob = 0;        // the letter of its request...
  int refuseFrameAt = 0;     // ...0: the request itself, n: the n-th written frame
  // EOT answered where ACK was due, which ends the register's side of the
  // transfer:
  int enquiriesBeforeEot = -1;  // ENQs opening a request answered as usual
                                // before the next one is answered EOT (-1: none)
  char eotJob = 0;           // a frame of the transfer of this job letter...
  int eotFrameAt = 0;        // ...0: the request itself, n: the n-th written frame
};

// A frame as the register sends it: STX, the 4-character header, the
// payload, end, and the check byte that makes the XOR after STX 0.
Bytes RegisterFrame(const std::string& header, const std::string& payload, uint8_t end = 0x03);

class QuarnelSim : public Simulator<QuarnelState, QuarnelFaults> {
 public:
  ~QuarnelSim() override;

  std::vector<QuarnelRequest> Requests() const;
  std::map<char, std::vector<std::string>> Written() const;

  // A reply list stopped (QuarnelFaults::holdAfter): the program has taken
  // every frame before and waits for the next.
  bool Held() const;

 private:
  enum class Phase { Idle, RequestFrame, Writing, ReplyReady, Replying };

  void OnReceived(const Bytes& bytes, unsigned now) override;
  void Feed(uint8_t b);
  void OnControl(uint8_t b);
  void OnFrame(const std::string& text, bool checkOk);
  bool Refused(const std::string& text);
  bool AnsweredWithEot(const std::string& text) const;
  void EndWithEot();
  void OnRequest(const std::string& text);
  void OnDataFrame(const std::string& text);
  void AnnounceError(int number);
  void SendNextFrame(bool again);
  void SendByte(uint8_t b);
  std::vector<std::string> ReplyRecords(const QuarnelRequest& request) const;
  std::vector<std::string> ReplyFrames(const QuarnelRequest& request) const;

  Phase phase_ = Phase::Idle;
  QuarnelRequest request_;
  std::vector<std::string> out_;  // payloads of the reply list
  size_t next_ = 0;               // the frame an ACK asks for
  int dataFrames_ = 0;            // written frames of this transfer
  int offered_ = 0;               // the same, a frame sent again counted once
  int refusals_ = 0;              // NAKs given to the frame offered last
  bool withheld_ = false;         // the list is an error frame never sent
  uint8_t lastAnswer_ = 0;        // repeated to an ENQ that asks again
  bool held_ = false;             // stopped by holdAfter

  // Frame collection.
  bool inFrame_ = false;
  Bytes rx_;
};

}  // namespace sim
