// A virtual X server for tests that look at the programs' windows, and the
// X tools run against it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace testsupport {

// The server picks a free display itself and names it on its standard
// output: tests running side by side never race for one.  The constructor
// waits (up to 10 s) until a client (xdotool) gets an answer from it.
// name() is empty when it could not start.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& xvfb);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return display_; }

  // The server ends (a logout, a restart): its clients lose their
  // connection.  Returns once it has gone.
  void Stop();

 private:
  Process process_;
  std::string display_;
};

// How a display goes away under a running program: its server ends, or the
// client that owns a window is killed (xdotool windowkill).
enum class DisplayLoss { ServerEnds, ClientKilled };
inline const char* NameOf(DisplayLoss loss) { return loss == DisplayLoss::ServerEnds ? "ServerEnds" : "ClientKilled"; }
inline void PrintTo(DisplayLoss loss, std::ostream* os) { *os << NameOf(loss); }

// Takes `display` away from the program that shows `window`.
void LoseDisplay(VirtualDisplay& display, DisplayLoss loss, const std::string& xdotool, const std::string& window);

// Runs a tool on `display` to its end and returns its standard output.
std::string RunOnDisplay(const std::vector<std::string>& argv, const std::string& display);

// The id of a window whose name matches the regular expression `name`
// (xdotool search), waiting up to `seconds` for it; empty when none came.
std::string FindWindow(const std::string& xdotool, const std::string& name, const std::string& display,
                       double seconds = 10);

}  // namespace testsupport
