#include "tests/support/virtual_display.h"

#include <signal.h>

#include <chrono>
#include <thread>

#include "tests/support/program_run.h"

namespace testsupport {

namespace {

void PauseMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

VirtualDisplay::VirtualDisplay() {
  const std::string xvfb = FindInPath("Xvfb");
  if (xvfb.empty()) return;
  RunOptions o;
  o.argv = {xvfb, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"};
  server_ = std::make_unique<Process>(o);
  for (int i = 0; i < 1000 && server_->Running(); ++i) {
    const std::string out = server_->Output(0);
    if (out.find('\n') != std::string::npos) {
      name_ = ":" + out.substr(0, out.find('\n'));
      return;
    }
    PauseMs(10);
  }
}

VirtualDisplay::~VirtualDisplay() {
  if (!server_) return;
  server_->Signal(SIGTERM);
  server_->Wait(5000);
}

std::string VirtualDisplay::Tool(const std::vector<std::string>& argv) const {
  RunOptions o;
  o.argv = argv;
  o.env["DISPLAY"] = name_;
  o.limitMs = 20000;
  return RunProgram(o).out;
}

std::string VirtualDisplay::FindWindow(const std::string& namePattern, int waitMs) const {
  const std::string xdotool = FindInPath("xdotool");
  if (xdotool.empty() || name_.empty()) return "";
  for (int waited = 0;; waited += 100) {
    std::string id = Tool({xdotool, "search", "--name", namePattern});
    if (id.find('\n') != std::string::npos) id.resize(id.find('\n'));
    if (!id.empty() || waited >= waitMs) return id;
    PauseMs(100);
  }
}

}  // namespace testsupport
