/*
 * Opens a serial terminal device for this process alone and drives it through the SerialDevice
 * interface. OpenSerialDevice takes a flock and TIOCEXCL, puts the line in raw non-blocking mode,
 * and pairs the descriptor with a WakeSignal. TtyDevice then applies line settings through
 * termios, modem-line ioctls and the driver's RS-485 mode. Writes and drains are bounded by
 * MonotonicMs deadlines. WaitReadable polls the wake descriptor beside the device, so Wake can end
 * a reader's wait from another thread.
 */
#include "platform/serial_device.h"

#include <errno.h>

#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/wake_signal.h"

namespace platform {

namespace {

// How often a bounded drain looks at the output queue.
constexpr unsigned kDrainStepMs = 5;

struct SpeedCode {
  int baud;
  speed_t code;
};

// Only the rates listed here are accepted; any other baud makes Configure report EINVAL while it
// still applies the other fields.
constexpr SpeedCode kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400},
};

bool FindSpeed(int baud, speed_t* code) {
  for (const SpeedCode& s : kSpeeds) {
    if (s.baud == baud) {
      *code = s.code;
      return true;
    }
  }
  return false;
}

// True only for a non-empty run of ASCII digits, so "COM" and "COM1a" are not port numbers.
bool IsDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

class TtyDevice final : public SerialDevice {
 public:
  TtyDevice(int fd, std::unique_ptr<WakeSignal> wake) : fd_(fd), wake_(std::move(wake)) {}

  ~TtyDevice() override {
    // Exclusive mode outlives this descriptor when another one is still
    // open on the tty (a test fixture, say); give it back.
    ioctl(fd_, TIOCNXCL);
    flock(fd_, LOCK_UN);
    close(fd_);
  }

  // Each field is applied on its own: a bad baud or data size sets EINVAL without stopping the
  // rest, and a later failure's errno replaces an earlier one.
  int Configure(const LineSettings& s) override {
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return errno;
    int result = 0;

    speed_t code;
    if (FindSpeed(s.baud, &code)) {
      cfsetispeed(&t, code);
      cfsetospeed(&t, code);
    } else {
      result = EINVAL;
    }

    tcflag_t size = 0;
    switch (s.dataBits) {
      case 5: size = CS5; break;
      case 6: size = CS6; break;
      case 7: size = CS7; break;
      case 8: size = CS8; break;
      default: result = EINVAL; break;
    }
    // size stays 0 for an invalid dataBits, so the character size bits are left as they were.
    if (size) t.c_cflag = (t.c_cflag & ~CSIZE) | size;

    // Parity and stop-bit flags are cleared first, so parity 0 or any unknown value gives no
    // parity, and every configuration gets one stop bit.
    t.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB);
    switch (s.parity) {
      case 1: t.c_cflag |= PARENB | PARODD; break;
      case 2: t.c_cflag |= PARENB; break;
      // CMSPAR fixes the parity bit: with PARODD it is always 1 (mark), without it always 0
      // (space).
      case 3: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
      case 4: t.c_cflag |= PARENB | CMSPAR; break;
      default: break;
    }
    if (s.ctsFlow == LineControl::On) t.c_cflag |= CRTSCTS;
    if (s.ctsFlow == LineControl::Off) t.c_cflag &= ~CRTSCTS;

    if (tcsetattr(fd_, TCSANOW, &t) != 0) {
      int err = errno;
      // A pseudo-terminal refuses what it cannot carry (parity, 7 bits):
      // keep the rest.
      t.c_cflag = (t.c_cflag & ~(CSIZE | PARENB | PARODD | CMSPAR)) | CS8;
      // The retry runs only after EINVAL; if it fails too, the first errno is the result.
      if (err != EINVAL || tcsetattr(fd_, TCSANOW, &t) != 0) result = err;
    }

    // RTS goes through the RS-485 mode first, and the line is set by hand only when the driver
    // does not toggle it: on for On and OnWhileSending, off for Off.
    bool driverToggles = false;
    if (s.rts != LineControl::Keep) driverToggles = ApplyRs485(s.rts == LineControl::OnWhileSending);
    if (s.dtr != LineControl::Keep) SetDtr(s.dtr != LineControl::Off);
    if (s.rts != LineControl::Keep && !driverToggles) SetRts(s.rts != LineControl::Off);
    return result;
  }

  void SetDtr(bool on) override { ModemBits(TIOCM_DTR, on); }
  void SetRts(bool on) override { ModemBits(TIOCM_RTS, on); }

  void SetBreak(bool on) override { ioctl(fd_, on ? TIOCSBRK : TIOCCBRK); }

  bool GetDsr() override {
    int bits = 0;
    // A failing ioctl (no modem lines) reads as DSR on.
    if (ioctl(fd_, TIOCMGET, &bits) != 0) return true;
    return (bits & TIOCM_DSR) != 0;
  }

  void Purge() override { tcflush(fd_, TCIOFLUSH); }

  void PurgeInput() override { tcflush(fd_, TCIFLUSH); }

  int QueuedOutput() override {
    int queued = 0;
    // A failing ioctl or a negative count gives 0.
    return ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 ? queued : 0;
  }

  bool Drain(int timeoutMs) override {
    if (timeoutMs >= 0) {
      // tcdrain has no time limit: watch the queue until it is empty, and
      // leave it only for the last characters in the transmitter.
      uint32_t start = MonotonicMs();
      // Example: timeoutMs 12 with bytes still queued sleeps 5, 5 and then 2 ms, and returns false
      // once 12 ms have passed.
      while (QueuedOutput() > 0) {
        // Unsigned subtraction keeps the elapsed time right across a wrap of the 32-bit
        // millisecond clock.
        uint32_t passed = MonotonicMs() - start;
        if (passed >= uint32_t(timeoutMs)) return false;
        SleepMs(std::min<unsigned>(kDrainStepMs, unsigned(timeoutMs) - passed));
      }
    }
    // A negative timeout comes straight here; tcdrain is retried when a signal interrupts it.
    while (tcdrain(fd_) != 0 && errno == EINTR) {
    }
    return true;
  }

  // The descriptor is non-blocking, so a full queue gives EAGAIN (or a zero count). The loop then
  // polls for POLLOUT with the time left, and returns the count written so far on a timeout, an
  // error or a hang-up.
  int Write(const unsigned char* bytes, int n, int timeoutMs) override {
    int done = 0;
    uint32_t start = MonotonicMs();
    while (done < n) {
      ssize_t w = write(fd_, bytes + done, size_t(n - done));
      if (w > 0) {
        done += int(w);
        continue;
      }
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno != EAGAIN) break;
      int wait = -1;
      if (timeoutMs >= 0) {
        uint32_t passed = MonotonicMs() - start;
        if (passed >= uint32_t(timeoutMs)) break;
        // Example: timeoutMs 100 with 30 ms passed lets poll wait at most 70 ms.
        wait = int(uint32_t(timeoutMs) - passed);
      }
      pollfd p{fd_, POLLOUT, 0};
      int r = poll(&p, 1, wait);
      if (r < 0 && errno != EINTR) break;
      if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
    }
    return done;
  }

  int Read(unsigned char* target, int n) override {
    if (n <= 0) return 0;
    ssize_t r = read(fd_, target, size_t(n));
    if (r > 0) return int(r);
    // EAGAIN from the non-blocking descriptor means no bytes yet, not a lost device.
    if (r < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return -1;  // end of file or an error: the other side is gone
  }

  DeviceWait WaitReadable(int timeoutMs) override {
    // The wake descriptor is checked first, so a Wake wins over data that arrives in the same
    // poll.
    pollfd p[2] = {{wake_->Fd(), POLLIN, 0}, {fd_, POLLIN, 0}};
    int r = poll(p, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (r <= 0) return DeviceWait::TimedOut;
    if (p[0].revents) return DeviceWait::Woken;
    if (p[1].revents & POLLIN) return DeviceWait::Ready;
    // Any other event on the device without POLLIN, such as POLLHUP or POLLERR, counts as a
    // hang-up.
    return DeviceWait::HangUp;
  }

  void Wake() override { wake_->Signal(); }

 private:
  // Devices without modem lines refuse these (ENOTTY, EINVAL): nothing to do.
  void ModemBits(int bit, bool on) { ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit); }

  // RTS raised by the driver only while it transmits, where the driver has
  // that mode; true when the driver now toggles RTS itself.
  bool ApplyRs485(bool onWhileSending) {
    serial_rs485 rs{};
    if (ioctl(fd_, TIOCGRS485, &rs) != 0) return false;  // no such mode here
    bool enabled = rs.flags & SER_RS485_ENABLED;
    // Already in the wanted mode: no write, and the answer is whether the driver toggles RTS now.
    if (enabled == onWhileSending) return enabled;
    if (onWhileSending) {
      // RTS goes on while sending and off after it.
      rs.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
      rs.flags &= ~SER_RS485_RTS_AFTER_SEND;
    } else {
      rs.flags &= ~SER_RS485_ENABLED;
    }
    // A refused setting leaves RTS to be set by hand.
    if (ioctl(fd_, TIOCSRS485, &rs) != 0) return false;
    return onWhileSending;
  }

  int fd_;
  std::unique_ptr<WakeSignal> wake_;  // ends the reader's wait at a close
};

}  // namespace

std::string SerialDevicePath(const std::string& portName) {
  std::string name = portName;
  // The prefix "\\.\" is stripped first, so "\\.\COM3" is handled as "COM3".
  if (name.rfind("\\\\.\\", 0) == 0) name.erase(0, 4);
  if (name.size() > 3 && (name[0] == 'C' || name[0] == 'c') && (name[1] == 'O' || name[1] == 'o') &&
      (name[2] == 'M' || name[2] == 'm') && IsDigits(name.substr(3))) {
    std::string digits = name.substr(3);
    // At most four digits keeps atoi in range. COM0 and longer numbers fall through and are used
    // as written. COM3 without a COM3 variable becomes /dev/ttyS2.
    if (digits.size() <= 4) {
      int n = std::atoi(digits.c_str());
      if (n >= 1) {
        std::string var = "COM" + std::to_string(n);
        if (const char* env = std::getenv(var.c_str()); env && *env) return env;
        return "/dev/ttyS" + std::to_string(n - 1);
      }
    }
  }
  return name;
}

std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& path, int* error) {
  auto fail = [error](int fd, int err) -> std::unique_ptr<SerialDevice> {
    if (fd >= 0) close(fd);
    if (error) *error = err;
    return nullptr;
  };
  // O_NONBLOCK keeps open from waiting on the modem lines and makes Read and Write return at once.
  // O_NOCTTY keeps the port from becoming the controlling terminal.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(-1, errno);
  if (!isatty(fd)) return fail(fd, ENOTTY);
  // Root passes TIOCEXCL; the lock keeps a second opener out all the same.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(fd, EBUSY);
  if (ioctl(fd, TIOCEXCL) != 0) return fail(fd, errno);

  termios t{};
  if (tcgetattr(fd, &t) == 0) {
    // Raw mode with CLOCAL and CREAD, and with software flow control and input parity checking
    // switched off.
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | PARMRK | IGNPAR);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
  }

  auto wake = std::make_unique<WakeSignal>();
  if (wake->Fd() < 0) {
    int err = errno;
    // Exclusive mode is given back before the descriptor closes, as in the destructor.
    ioctl(fd, TIOCNXCL);
    return fail(fd, err);
  }
  if (error) *error = 0;
  return std::make_unique<TtyDevice>(fd, std::move(wake));
}

std::string DescribeOpenFailure(const std::string& path, int error) {
  std::string line = path + ": ";
  // EBUSY is what a failed flock in OpenSerialDevice reports, so it is worded as a device in use.
  if (error == EBUSY) {
    line += "in use by another program";
  } else {
    line += std::strerror(error);
  }
  if (error == EACCES || error == EPERM) {
    line += " (the user needs read and write access to the device; on Debian, membership of "
            "the dialout group)";
  }
  return line;
}

}  // namespace platform
