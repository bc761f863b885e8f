// A pseudo-terminal pair that stands in for the register's serial line in tests.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A pseudo-terminal pair in raw mode that plays the register: the program
// opens the slave as its serial port (COM<n> points at it), the test holds
// the master, reads what the program wrote and answers.
class PtyPair {
 public:
  using Bytes = std::vector<unsigned char>;

  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // False when the pair could not be made (Error() tells why).
  bool Ok() const { return master_ >= 0; }
  const std::string& Error() const { return error_; }

  const std::string& SlavePath() const { return slavePath_; }
  int MasterFd() const { return master_; }

  // Sets the environment variable COM<n> to the slave's path, so that port
  // n of the program opens this pair.
  void PointComAt(int n) const;

  // Reads until count bytes came or timeoutMs passed; returns what came.
  Bytes Read(std::size_t count, int timeoutMs);
  // Reads everything that comes until quietMs pass without a byte (or
  // limitMs in all); returns it.
  Bytes ReadUntilQuiet(int quietMs, int limitMs = 5000);
  // Throws away whatever the program wrote so far.
  void Discard();

  // Answers: writes all bytes, waiting while the terminal's queue is full
  // (at most timeoutMs); false when not all went out.
  bool Write(const Bytes& bytes, int timeoutMs = 5000);
  bool Write(std::string_view text, int timeoutMs = 5000);
  bool Write(const unsigned char* bytes, std::size_t n, int timeoutMs = 5000);
  // The same, giving up early as well when giveUp says so; returns how many
  // bytes went out.
  std::size_t WriteSome(const unsigned char* bytes, std::size_t n, int timeoutMs,
                        const std::function<bool()>& giveUp);

  // Flow control stops what the program writes (as a register holding CTS
  // low would): its writes queue up and go nowhere until ResumeOutput.
  void HoldOutput();
  void ResumeOutput();

  // The register disappears: the master is closed, the program's side sees
  // the hang-up.  Reads and writes fail afterwards.
  void HangUp();

 private:
  int master_ = -1;
  int slave_ = -1;  // kept open so the pair lives between the program's opens
  std::string slavePath_;
  std::string error_;
};

// Formats bytes as hexadecimal pairs ("FE 03 01 00") for test messages.
std::string HexBytes(const PtyPair::Bytes& bytes);

}  // namespace testsupport
