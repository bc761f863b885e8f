// Runs a program as a user would from a terminal without a display: its own
// working directory and environment, standard output and error captured,
// keys typed on standard input, signals sent.  Process watches a started
// program step by step; RunProgram runs one to its end.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Keys written to standard input afterMs after the start.
struct Press {
  int afterMs;
  std::string keys;
};

// A signal sent afterMs after the start.
struct TimedSignal {
  int afterMs;
  int signal;
};

// The limit of a run whose program, were it to wait for good (on a FIFO,
// say), would only be killed by it: far above what a run takes even under
// the sanitizers, well below the suite's own time-out.
inline constexpr int kNoHangLimitMs = 20000;

struct RunOptions {
  // The program (a path, or a name looked up in PATH) and its arguments.
  std::vector<std::string> argv;
  std::string directory;                   // working directory; empty: the test's
  std::map<std::string, std::string> env;  // set in the program's environment
  // Left out of the inherited environment: names, or prefixes ending in '*'.
  // Without DISPLAY the programs run headless; `env` may set it again.
  std::vector<std::string> dropEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
  // Standard input: these bytes, then its end.  With no input, no presses
  // and inputOpen false it is /dev/null.
  std::string input;
  // Standard input stays open after `input` for Process::Send (RunProgram:
  // until the program ends).
  bool inputOpen = false;
  // Started with these ignored, as under nohup or in a script's background
  // job; SIGINT, SIGTERM and SIGHUP otherwise start at their default,
  // whatever the test inherited.
  std::vector<int> ignoredSignals;
  // The largest file the program may write, in bytes (as `ulimit -f` sets
  // it in blocks); negative: the test's own limit.
  long long fileSizeLimit = -1;
  // RunProgram only: keys and signals at their times (standard input stays
  // open while there are presses), and the time after which the program is
  // killed.
  std::vector<Press> presses;
  std::vector<TimedSignal> signals;
  int limitMs = 60000;
};

struct RunResult {
  bool started = false;
  std::string out;  // standard output, as the program wrote it
  std::string err;
  int exitCode = -1;    // its exit status, or 128 + the signal that ended it
  bool killed = false;  // it did not end within the limit
  double cpuSeconds = 0;  // the program's own user and system time
  double wallSeconds = 0;
};

// A started program.  Its output is read all the time, so it never blocks
// on a full pipe.
class Process {
 public:
  explicit Process(const RunOptions& options);
  ~Process();  // kills a program still running
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const;
  int Pid() const;  // -1 when not started

  // Standard input (when it is a pipe).
  void Send(std::string_view keys);
  void CloseInput();

  void Signal(int signal);
  void Kill();

  bool Running();
  // Waits up to ms for the end; true when it ended.
  bool Wait(int ms);

  // Valid once it ended.
  int ExitCode() const;
  double Lifetime() const;  // seconds from start to end
  double CpuSeconds() const;

  // Output so far; once the program ended, all of it (waiting up to
  // drainMs for the pipes to close).
  std::string Output(int drainMs = 5000);
  std::string Errors(int drainMs = 5000);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

RunResult RunProgram(const RunOptions& options);

// Makes `options` a run of `program` with `args` in `directory` whose port
// `port` is `device` (COM<port>, unless `options` names it already), and no
// other port that the test's environment names.
void HeadlessOnPort(RunOptions& options, const std::string& program, const std::vector<std::string>& args,
                    const std::string& directory, int port, const std::string& device);

// The full path of a program found in PATH; empty when there is none.
std::string FindInPath(const std::string& name);

}  // namespace testsupport
