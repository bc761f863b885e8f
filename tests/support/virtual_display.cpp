#include "tests/support/virtual_display.h"

#include <signal.h>

#include <chrono>
#include <thread>

namespace testsupport {

namespace {

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Without -noreset the server resets when its last client leaves: the
// readiness probe's leaving would refuse a program that connects just then,
// and the program would run headless.
RunOptions ServerOptions(const std::string& xvfb) {
  RunOptions o;
  o.argv = {xvfb, "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "800x600x24"};
  return o;
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& xvfb) : process_(ServerOptions(xvfb)) {
  for (int i = 0; i < 1000 && process_.Running() && display_.empty(); ++i) {
    const std::string out = process_.Output(0);
    if (out.find('\n') != std::string::npos)
      display_ = ":" + out.substr(0, out.find('\n'));
    else
      Pause(0.01);
  }
  const std::string xdotool = FindInPath("xdotool");
  if (display_.empty() || xdotool.empty()) return;
  // A program started before the server answers would find no display and
  // run headless.
  RunOptions probe;
  probe.argv = {xdotool, "getdisplaygeometry"};
  probe.env = {{"DISPLAY", display_}};
  probe.limitMs = 5000;
  for (int i = 0; i < 100 && process_.Running() && RunProgram(probe).exitCode != 0; ++i) Pause(0.1);
}

VirtualDisplay::~VirtualDisplay() { Stop(); }

void VirtualDisplay::Stop() {
  process_.Signal(SIGTERM);
  process_.Wait(5000);
}

void LoseDisplay(VirtualDisplay& display, DisplayLoss loss, const std::string& xdotool, const std::string& window) {
  if (loss == DisplayLoss::ServerEnds)
    display.Stop();
  else
    RunOnDisplay({xdotool, "windowkill", window}, display.name());
}

std::string RunOnDisplay(const std::vector<std::string>& argv, const std::string& display) {
  RunOptions o;
  o.argv = argv;
  o.env = {{"DISPLAY", display}};
  o.limitMs = 20000;
  return RunProgram(o).out;
}

std::string FindWindow(const std::string& xdotool, const std::string& name, const std::string& display,
                       double seconds) {
  std::string id;
  for (int i = 0; i < seconds * 10 && id.empty(); ++i) {
    id = RunOnDisplay({xdotool, "search", "--name", name}, display);
    if (id.find('\n') != std::string::npos) id.resize(id.find('\n'));
    if (id.empty()) Pause(0.1);
  }
  return id;
}

}  // namespace testsupport
