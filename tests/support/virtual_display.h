// A virtual X server for tests that look at the programs' windows, and the
// X tools run against it.
#pragma once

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

 private:
  Process process_;
  std::string display_;
};

// Runs a tool on `display` to its end and returns its standard output.
std::string RunOnDisplay(const std::vector<std::string>& argv, const std::string& display);

// The id of a window whose name matches the regular expression `name`
// (xdotool search), waiting up to `seconds` for it; empty when none came.
std::string FindWindow(const std::string& xdotool, const std::string& name, const std::string& display,
                       double seconds = 10);

}  // namespace testsupport
