/*
 * Makes a pseudo-terminal pair: the test keeps the non-blocking master, and the slave stays open
 * in raw mode so the pair lives while the program opens and closes it. Read and ReadUntilQuiet
 * collect what the program wrote against absolute deadlines, waiting in poll between reads.
 * WriteSome and the Write overloads push answers in until a deadline, waiting for room on the
 * master. HoldOutput and ResumeOutput apply flow control to the slave. HangUp closes only the
 * master, after which Ok() is false and reads and writes return nothing.
 */
#include "tests/support/pty_pair.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "tests/support/clock.h"

namespace testsupport {

namespace {

// When tcgetattr fails the terminal is left as it was. VMIN 1 with VTIME 0 lets a blocking read
// return as soon as one byte is there.
void MakeRaw(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

PtyPair::PtyPair() {
  // O_NOCTTY keeps the pty from becoming the test's controlling terminal, and O_CLOEXEC keeps
  // programs the test starts from inheriting the master.
  int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0) {
    error_ = std::string("posix_openpt: ") + strerror(errno);
    return;
  }
  char name[128];
  // The slave cannot be opened before grantpt and unlockpt. On failure the master is closed, and
  // master_ stays -1, so Ok() is false.
  if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
    error_ = std::string("pty setup: ") + strerror(errno);
    close(m);
    return;
  }
  int s = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (s < 0) {
    error_ = std::string("open slave: ") + strerror(errno);
    close(m);
    return;
  }
  // Raw from the start: no echo of what the register sends, no line editing.
  MakeRaw(s);
  // With the master non-blocking, Read and WriteSome get EAGAIN instead of blocking, so they can
  // keep their deadlines with poll.
  fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
  master_ = m;
  slave_ = s;
  slavePath_ = name;
}

PtyPair::~PtyPair() {
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtyPair::PointComAt(int n) const {
  std::string var = "COM" + std::to_string(n);
  setenv(var.c_str(), slavePath_.c_str(), 1);
}

// Each read asks for no more than is still missing, so bytes beyond count stay queued for the next
// call.
PtyPair::Bytes PtyPair::Read(std::size_t count, int timeoutMs) {
  Bytes got;
  if (master_ < 0) return got;
  long long end = NowMs() + timeoutMs;
  unsigned char block[4096];
  while (got.size() < count) {
    ssize_t r = read(master_, block, std::min(sizeof block, count - got.size()));
    if (r > 0) {
      got.insert(got.end(), block, block + r);
      continue;
    }
    // A read that returned 0 counts as err 0 and takes the sleeping path below.
    int err = r < 0 ? errno : 0;
    if (err == EINTR) continue;
    long long left = end - NowMs();
    if (left <= 0) break;
    pollfd p{master_, POLLIN, 0};
    // On EAGAIN it waits in poll for at most the time left. If poll times out, the next round
    // finds left <= 0 and stops.
    if (err == EAGAIN && poll(&p, 1, int(left)) > 0 && (p.revents & POLLIN)) continue;
    // No slave side open right now (EIO, hang-up): wait for the program.
    if (err != EAGAIN || p.revents) usleep(5000);
  }
  return got;
}

// Read only returns when its wait runs out, so each round covers one window of quietMs. The first
// window with no byte ends it. Example: with quietMs 200, output lasting 700 ms ends about 200 ms
// after the last byte.
PtyPair::Bytes PtyPair::ReadUntilQuiet(int quietMs, int limitMs) {
  Bytes all;
  long long end = NowMs() + limitMs;
  while (NowMs() < end) {
    int wait = int(std::min<long long>(quietMs, end - NowMs()));
    Bytes more = Read(1 << 20, wait);
    if (more.empty()) break;
    all.insert(all.end(), more.begin(), more.end());
  }
  return all;
}

// Stops at the first read that returns 0 or fails, including EAGAIN on an empty queue. Bytes still
// on their way are not waited for.
void PtyPair::Discard() {
  if (master_ < 0) return;
  unsigned char block[4096];
  while (read(master_, block, sizeof block) > 0) {
  }
}

// Errors other than EAGAIN and EINTR end it at once. Otherwise it waits in poll slices of at most
// 50 ms, so giveUp is asked at least that often.
std::size_t PtyPair::WriteSome(const unsigned char* bytes, std::size_t n, int timeoutMs,
                              const std::function<bool()>& giveUp) {
  if (master_ < 0) return 0;
  long long end = NowMs() + timeoutMs;
  std::size_t done = 0;
  while (done < n) {
    ssize_t w = write(master_, bytes + done, n - done);
    if (w > 0) {
      done += std::size_t(w);
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EINTR) break;
    long long left = end - NowMs();
    if (left <= 0 || (giveUp && giveUp())) break;
    pollfd p{master_, POLLOUT, 0};
    poll(&p, 1, int(std::min<long long>(left, 50)));
  }
  return done;
}

bool PtyPair::Write(const unsigned char* bytes, std::size_t n, int timeoutMs) {
  // The master check makes an empty write fail after HangUp, where WriteSome's 0 would otherwise
  // equal n.
  return master_ >= 0 && WriteSome(bytes, n, timeoutMs, nullptr) == n;
}

bool PtyPair::Write(const Bytes& bytes, int timeoutMs) { return Write(bytes.data(), bytes.size(), timeoutMs); }

bool PtyPair::Write(std::string_view text, int timeoutMs) {
  return Write(reinterpret_cast<const unsigned char*>(text.data()), text.size(), timeoutMs);
}

void PtyPair::HoldOutput() {
  // TCOOFF on the slave suspends what the program's side writes, so its bytes stay queued.
  if (slave_ >= 0) tcflow(slave_, TCOOFF);
}

void PtyPair::ResumeOutput() {
  if (slave_ >= 0) tcflow(slave_, TCOON);
}

void PtyPair::HangUp() {
  // The slave stays open. Setting -1 makes Ok() false and turns later Read and WriteSome into
  // no-ops.
  if (master_ >= 0) close(master_);
  master_ = -1;
}

// For example, {0xFE, 0x03} gives "FE 03", and an empty vector gives "". two holds two digits and
// the terminator.
std::string HexBytes(const PtyPair::Bytes& bytes) {
  std::string out;
  char two[4];
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

}  // namespace testsupport
