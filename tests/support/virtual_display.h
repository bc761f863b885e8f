#pragma once
// A virtual X server for the window tests, and the X tools run on it.

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class Process;

// Xvfb on a display it picks itself (tests side by side never race for
// one); 800 x 600 at 24 bits.  name() is empty when Xvfb is missing or did
// not start.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& name() const { return name_; }

  // Runs a tool (xdotool, ...) on this display to its end; its output.
  std::string Tool(const std::vector<std::string>& argv) const;
  // The first window whose name matches the pattern, waiting up to waitMs
  // for it to appear; empty when none did (or xdotool is missing).
  std::string FindWindow(const std::string& namePattern, int waitMs = 10000) const;

 private:
  std::unique_ptr<Process> server_;
  std::string name_;
};

}  // namespace testsupport
