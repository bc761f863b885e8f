/*
 * Starts a program in a child process with a chosen argv, environment, directory, signal
 * dispositions and file-size limit, and connects its standard input to a pipe or /dev/null and its
 * output and error to pipes. A pump thread reads both output pipes into strings under State's
 * mutex until both reach their end or an eventfd wakes it. Running reaps the child without
 * blocking and records its exit code, end time and CPU time; Output and Errors wait for the pump
 * to drain once the child has ended. RunProgram drives one Process in 5 ms steps, sending timed
 * presses and signals and killing it at the limit.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include "tests/support/clock.h"

extern char** environ;

namespace testsupport {

namespace {

bool Dropped(const std::string& key, const std::vector<std::string>& drop) {
  for (const std::string& d : drop) {
    if (!d.empty() && d.back() == '*') {
      // Only the characters before '*' are compared: "COM*" drops "COM3" and "COM" itself but not
      // "CO", and "*" alone drops every key.
      if (key.compare(0, d.size() - 1, d, 0, d.size() - 1) == 0) return true;
    } else if (key == d) {
      return true;
    }
  }
  return false;
}

// Reset to -1 so that CloseInput and the destructor can both call it.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

void HeadlessOnPort(RunOptions& options, const std::string& program, const std::vector<std::string>& args,
                    const std::string& directory, int port, const std::string& device) {
  options.argv = {program};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.directory = directory;
  // emplace leaves a COM<port> that the options already set; names in env are added back after
  // dropEnv filters the inherited ones, so the "COM*" pattern does not remove them.
  options.env.emplace("COM" + std::to_string(port), device);
  options.dropEnv.push_back("COM*");
}

std::string FindInPath(const std::string& name) {
  // A name with a slash is not looked up, only checked for execute permission.
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // Empty PATH entries are skipped rather than taken as the current directory.
    if (dir.empty()) continue;
    std::string full = dir + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return full;
  }
  return "";
}

struct Process::State {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
  int err = -1;
  int wake = -1;  // ends the pump early
  std::thread pump;
  std::mutex mutex;
  std::condition_variable drained;
  // Turned false when a pipe reaches its end or a read fails; read and written under mutex.
  bool outOpen = true;
  bool errOpen = true;
  std::string output;
  std::string errors;
  bool ended = false;
  int exitCode = -1;
  long long startedMs = 0;
  long long endedMs = 0;
  double cpuSeconds = 0;

  void Pump() {
    for (;;) {
      // A negative descriptor makes poll skip that slot, so a finished pipe is no longer watched;
      // the 100 ms time-out makes the loop look again.
      pollfd fds[3] = {{outOpen ? out : -1, POLLIN, 0}, {errOpen ? err : -1, POLLIN, 0}, {wake, POLLIN, 0}};
      int n = poll(fds, 3, 100);
      if (n < 0 && errno != EINTR) break;
      if (fds[2].revents & POLLIN) break;
      char buf[4096];
      for (int i = 0; i < 2; ++i) {
        // POLLHUP and POLLERR are read too, so the read returns 0 or fails and marks the pipe
        // finished.
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t got = read(fds[i].fd, buf, sizeof buf);
        std::lock_guard<std::mutex> lock(mutex);
        if (got > 0) {
          (i == 0 ? output : errors).append(buf, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
          (i == 0 ? outOpen : errOpen) = false;
        }
      }
      std::lock_guard<std::mutex> lock(mutex);
      if (!outOpen && !errOpen) break;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // Also reached on a wake or a poll failure, so Collected never waits on pipes that nobody
    // reads.
    outOpen = errOpen = false;
    drained.notify_all();
  }

  void Reap(int flags) {
    if (ended || pid <= 0) return;
    int status = 0;
    rusage usage{};
    // With WNOHANG wait4 gives 0 while the child runs, and nothing is recorded. A child killed by
    // SIGKILL gets 128 + 9 = 137.
    if (wait4(pid, &status, flags, &usage) != pid) return;
    ended = true;
    endedMs = NowMs();
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // User 1.7 s and system 0.4 s give seconds 1 + 0 and microseconds 700000 + 400000, so 1 + 1.1
    // = 2.1.
    cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }

  std::string Collected(std::string State::*what, int drainMs) {
    std::unique_lock<std::mutex> lock(mutex);
    // Only after the end is the drain awaited; while the program runs, the text so far is
    // returned.
    if (ended)
      drained.wait_for(lock, std::chrono::milliseconds(drainMs), [this] { return !outOpen && !errOpen; });
    return this->*what;
  }
};

Process::Process(const RunOptions& options) : s_(std::make_unique<State>()) {
  // Everything the child needs is made before fork: tests run threads.
  if (options.argv.empty()) return;
  std::string program = FindInPath(options.argv[0]);
  if (program.empty()) return;
  // execve does no PATH search, so argv[0] becomes the resolved path, which the child also sees as
  // its name.
  std::vector<std::string> argStore = options.argv;
  argStore[0] = program;
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string key = entry.substr(0, entry.find('='));
    // An inherited entry is skipped when env sets its key or dropEnv matches it, so env wins over
    // dropEnv. An entry without '=' counts whole as its key.
    if (options.env.count(key) || Dropped(key, options.dropEnv)) continue;
    envStore.push_back(entry);
  }
  for (const auto& [key, value] : options.env) envStore.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  const bool inputPipe = options.inputOpen || !options.input.empty() || !options.presses.empty();
  int out[2], err[2], in[2] = {-1, -1};
  // Close-on-exec keeps these ends out of other programs; dup2 gives descriptors 0, 1 and 2 copies
  // without the flag.
  if (pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  // With /dev/null, in[1] stays -1, so Send writes nothing.
  if (inputPipe ? pipe2(in, O_CLOEXEC) != 0 : (in[0] = open("/dev/null", O_RDONLY | O_CLOEXEC)) < 0) {
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    return;
  }
  const char* directory = options.directory.empty() ? nullptr : options.directory.c_str();

  // A program whose input closed early must not end the test.
  static const bool pipeIgnored = (signal(SIGPIPE, SIG_IGN), true);
  (void)pipeIgnored;
  s_->startedMs = NowMs();
  pid_t pid = fork();
  if (pid == 0) {
    // The program starts as from a shell: default pipe signal, nothing blocked.
    signal(SIGPIPE, SIG_DFL);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) signal(sig, SIG_DFL);
    // Applied after the defaults, so the ignored ones win; an ignored disposition survives execve.
    for (int sig : options.ignoredSignals) signal(sig, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    // The signal mask is kept across execve, so a mask blocked in the test would otherwise reach
    // the program.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // 126 when the directory or limit cannot be set and 127 when execve fails, as a shell reports
    // them.
    if (directory != nullptr && chdir(directory) != 0) _exit(126);
    if (options.fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent closes the child's ends so that the output pipes reach their end once the child and
  // its own children close theirs.
  close(out[1]);
  close(err[1]);
  close(in[0]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    if (in[1] >= 0) close(in[1]);
    return;
  }
  s_->pid = pid;
  s_->out = out[0];
  s_->err = err[0];
  s_->in = in[1];
  // If eventfd fails the slot is -1 and is skipped, so the pump ends only on the pipes' end.
  s_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  State* state = s_.get();
  // The thread keeps a raw pointer; the destructor joins it before s_ frees State.
  s_->pump = std::thread([state] { state->Pump(); });
  if (!options.input.empty()) Send(options.input);
  // Input ends right after `input` unless it must stay open, so a program reading to its end gets
  // it.
  if (!options.inputOpen && options.presses.empty()) CloseInput();
}

Process::~Process() {
  // Killing and then waiting without WNOHANG leaves no zombie behind.
  if (Running()) {
    Kill();
    s_->Reap(0);
  }
  CloseInput();
  if (s_->pump.joinable()) {
    uint64_t one = 1;
    if (write(s_->wake, &one, sizeof one) < 0) {
      // The pump ends on the pipes' end as well.
    }
    s_->pump.join();
  }
  CloseFd(s_->out);
  CloseFd(s_->err);
  CloseFd(s_->wake);
}

bool Process::Started() const { return s_->pid > 0; }

int Process::Pid() const { return s_->pid > 0 ? static_cast<int>(s_->pid) : -1; }

void Process::Send(std::string_view keys) {
  size_t done = 0;
  while (s_->in >= 0 && done < keys.size()) {
    // SIGPIPE is ignored in this process, so a closed input gives EPIPE here instead of ending the
    // test.
    ssize_t n = write(s_->in, keys.data() + done, keys.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      break;  // the program closed its input
    }
  }
}

void Process::CloseInput() { CloseFd(s_->in); }

void Process::Signal(int signal) {
  if (Running()) kill(s_->pid, signal);
}

void Process::Kill() { Signal(SIGKILL); }

bool Process::Running() {
  s_->Reap(WNOHANG);
  return s_->pid > 0 && !s_->ended;
}

bool Process::Wait(int ms) {
  const long long limit = NowMs() + ms;
  while (Running() && NowMs() < limit) usleep(5000);
  return !Running();
}

int Process::ExitCode() const { return s_->exitCode; }

double Process::Lifetime() const { return static_cast<double>(s_->endedMs - s_->startedMs) / 1000.0; }

double Process::CpuSeconds() const { return s_->cpuSeconds; }

std::string Process::Output(int drainMs) {
  // Reaping first lets an ended program's output be awaited to its end.
  Running();
  return s_->Collected(&State::output, drainMs);
}

std::string Process::Errors(int drainMs) {
  Running();
  return s_->Collected(&State::errors, drainMs);
}

RunResult RunProgram(const RunOptions& options) {
  RunResult result;
  Process p(options);
  if (!p.Started()) return result;
  result.started = true;
  const long long start = NowMs();
  std::vector<Press> presses = options.presses;
  std::vector<TimedSignal> signals = options.signals;
  // A stable sort keeps entries with the same time in the order given.
  std::stable_sort(presses.begin(), presses.end(), [](const Press& a, const Press& b) { return a.afterMs < b.afterMs; });
  std::stable_sort(signals.begin(), signals.end(),
                   [](const TimedSignal& a, const TimedSignal& b) { return a.afterMs < b.afterMs; });
  size_t nextPress = 0, nextSignal = 0;
  while (p.Running()) {
    const long long now = NowMs() - start;
    if (now > options.limitMs) {
      p.Kill();
      p.Wait(10000);
      result.killed = true;
      break;
    }
    while (nextPress < presses.size() && presses[nextPress].afterMs <= now) p.Send(presses[nextPress++].keys);
    while (nextSignal < signals.size() && signals[nextSignal].afterMs <= now) p.Signal(signals[nextSignal++].signal);
    usleep(5000);
  }
  // What a child of the program still holds open is not waited for past the
  // limit.
  const int left = static_cast<int>(std::max<long long>(0, options.limitMs - (NowMs() - start)));
  result.out = p.Output(left);
  // Output already waited for both pipes to finish, so errors need no further wait.
  result.err = p.Errors(0);
  // Input stayed open for presses until now.
  p.CloseInput();
  result.exitCode = p.ExitCode();
  result.cpuSeconds = p.CpuSeconds();
  result.wallSeconds = static_cast<double>(NowMs() - start) / 1000.0;
  return result;
}

}  // namespace testsupport
