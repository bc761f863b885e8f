#include "platform/headless.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>

#include "platform/codepage.h"
#include "platform/front_end.h"
#include "platform/message_pump.h"
#include "platform/wake_signal.h"

namespace platform {

namespace {

void WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Standard input in a terminal gives single key presses while the program
// runs (Esc would otherwise wait for Enter); restored at the end.
class RawKeys {
 public:
  RawKeys() {
    if (!isatty(0) || tcgetpgrp(0) != getpgrp()) return;  // not in the foreground: leave it
    termios t;
    if (tcgetattr(0, &t) != 0) return;
    saved_ = t;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &t);
  }
  ~RawKeys() {
    if (saved_) tcsetattr(0, TCSANOW, &*saved_);
  }
  RawKeys(const RawKeys&) = delete;
  RawKeys& operator=(const RawKeys&) = delete;

 private:
  std::optional<termios> saved_;
};

// poll's time-out is an int; a longer wait is made of several.
constexpr unsigned kLongestPollMs = 1u << 30;

class Headless final : public FrontEnd {
 public:
  Headless(FormView& view, int pressFd)
      : view_(view), pressFd_(pressFd), statusOnTerminal_(isatty(2) == 1) {}

  void Show() override { Refresh(); }

  void Post(std::function<void()> message) override { posted_.push_back(std::move(message)); }

  void Run() override {
    while (!closed_) {
      while (!posted_.empty() && !closed_) {
        auto message = std::move(posted_.front());
        posted_.pop_front();
        message();
      }
      if (closed_) break;
      // The form stays open: wait for a press, or for the end of input.
      if (stdinEnded_) {
        Close();
        break;
      }
      Poll(-1);
    }
  }

  void ProcessPending() override { Poll(0); }
  void WaitEvents(unsigned ms) override { Poll(static_cast<int>(std::min(ms, kLongestPollMs))); }

  void Close() override { closed_ = true; }

  void Refresh() override {
    bool cleared = false;
    printer_.Flush(view_.Lines(), view_.DroppedLines(), view_.LastLineComplete(), false,
                   [&](const std::string& line) {
                     if (!cleared) ClearStatus(), cleared = true;
                     WriteAll(1, Cp1250ToUtf8(line) + "\n");
                   });
    ShowStatus(cleared);
  }

  void RepaintNow() override { Refresh(); }
  void SetClientHeight(int) override {}
  void ShowMemoScrollBar() override {}

  void Finish() override {
    ClearStatus();
    printer_.Flush(view_.Lines(), view_.DroppedLines(), view_.LastLineComplete(), true,
                   [](const std::string& line) { WriteAll(1, Cp1250ToUtf8(line) + "\n"); });
  }

 private:
  // Handles what standard input and the signals delivered; waits up to
  // timeoutMs for it (-1: until something comes).
  void Poll(int timeoutMs) {
    pollfd fds[3];
    int n = 0;
    int stdinAt = -1, pressAt = -1, wakeAt = -1;
    if (!stdinEnded_) fds[stdinAt = n++] = {0, POLLIN, 0};
    if (pressFd_ >= 0) fds[pressAt = n++] = {pressFd_, POLLIN, 0};
    if (n == 0 && timeoutMs < 0) {
      // Nothing can press: a wait would never end.
      Close();
      return;
    }
    // A timed wait also ends when input for the job arrives; with nothing
    // to watch it just sleeps the time out.
    if (timeoutMs > 0 && InputWake() >= 0) fds[wakeAt = n++] = {InputWake(), POLLIN, 0};
    int r = poll(fds, static_cast<nfds_t>(n), timeoutMs);
    if (r <= 0) return;
    if (wakeAt >= 0 && (fds[wakeAt].revents & POLLIN)) ClearWake(fds[wakeAt].fd);
    if (pressAt >= 0 && (fds[pressAt].revents & POLLIN)) {
      char buf[64];
      ssize_t got = read(pressFd_, buf, sizeof buf);
      for (ssize_t i = 0; i < got; ++i) view_.ButtonPressed();
    }
    if (stdinAt >= 0 && fds[stdinAt].revents) {
      char buf[256];
      ssize_t got = read(0, buf, sizeof buf);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
      if (got <= 0) {
        stdinEnded_ = true;
        return;
      }
      for (ssize_t i = 0; i < got; ++i)
        if (buf[i] == '\n' || buf[i] == '\r' || buf[i] == 0x1B) view_.ButtonPressed();
    }
  }

  // Caption and progress go to the terminal only, on one line of their own.
  void ShowStatus(bool force) {
    if (!statusOnTerminal_) return;
    std::string status = Cp1250ToUtf8(view_.Caption());
    if (!force && status == status_ && statusShown_) return;
    status_ = status;
    WriteAll(2, "\r\033[K" + status);
    statusShown_ = true;
  }

  void ClearStatus() {
    if (!statusShown_) return;
    WriteAll(2, "\r\033[K");
    statusShown_ = false;
  }

  FormView& view_;
  int pressFd_;
  bool statusOnTerminal_;
  bool closed_ = false;
  bool stdinEnded_ = false;
  bool statusShown_ = false;
  std::string status_;
  std::deque<std::function<void()>> posted_;
  MemoPrinter printer_;
  RawKeys keys_;
};

}  // namespace

std::unique_ptr<FrontEnd> CreateHeadlessFrontEnd(const FormDescription&, FormView& view, int pressFd) {
  return std::make_unique<Headless>(view, pressFd);
}

}  // namespace platform
