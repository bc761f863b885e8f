/*
 * Runs the program as a child process for end-to-end tests and keeps temporary working
 * directories. RunDovremik builds argv and a filtered environment, then forks and execs the
 * program in the requested directory. While the child runs, it reads the child's standard output
 * and error through pipes in a poll loop. The loop can write one newline to standard input after a
 * delay, and it kills the child once the time limit passes. It then reaps the child with wait4 to
 * get its CPU time, and uses NowMs, a monotonic clock, both for the deadlines and for the wall
 * time. TempDir creates a unique directory with mkdtemp and removes it recursively when destroyed.
 */
#include "tests/dovremik_e2e/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace e2e {

namespace {

long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // For example, 2 s and 500000000 ns give 2500 ms.
  return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy of
  // the pattern.
  std::string pattern = std::filesystem::temp_directory_path().string() + "/dovremik-e2e-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // If mkdtemp fails, path_ stays empty and the destructor removes nothing.
  if (mkdtemp(name.data()) != nullptr) path_ = name.data();
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  // The temporary stream is flushed and closed at the end of the statement.
  std::ofstream(File(name), std::ios::binary) << bytes;
}

std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(File(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

RunResult RunDovremik(const RunOptions& options) {
  RunResult result;
  // Everything the child needs is built before fork: the test runs threads.
  std::vector<std::string> argStore{DOVREMIK_EXE};
  argStore.insert(argStore.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  // The pointers point into argStore, which must stay alive and unchanged until execve.
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string key = entry.substr(0, entry.find('='));
    // Display variables are dropped so the program runs headless. Keys set in options.env are
    // dropped so each appears only once, and all COM-prefixed keys are dropped so ports come only
    // from options.env.
    if (key == "DISPLAY" || key == "WAYLAND_DISPLAY" || options.env.count(key)) continue;
    if (key.rfind("COM", 0) == 0) continue;
    envStore.push_back(entry);
  }
  for (const auto& [key, value] : options.env) envStore.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2], err[2], in[2];
  // O_CLOEXEC keeps the parent's pipe ends out of the executed program, and dup2 onto 0 to 2 gives
  // the child its own copies without the flag. If any pipe fails, the empty default result is
  // returned.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) return result;
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // A negative pressAfterMs gives the child /dev/null as standard input instead of the pipe.
  const bool press = options.pressAfterMs >= 0;

  pid_t pid = fork();
  if (pid == 0) {
    // The child leaves with _exit: 126 if chdir fails, 127 if execve fails.
    if (chdir(options.directory.c_str()) != 0) _exit(126);
    dup2(press ? in[0] : devNull, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Once the parent drops the write ends, only the child holds them, so the reads see end of file
  // when the child exits.
  close(out[1]);
  close(err[1]);
  close(in[0]);
  close(devNull);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    close(in[1]);
    return result;
  }

  const long start = NowMs();
  bool pressed = false;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    long now = NowMs();
    // Checked on every pass. After the kill the loop stops without reading the remaining output.
    if (now - start > options.limitMs) {
      kill(pid, SIGKILL);
      result.killed = true;
      break;
    }
    if (press && !pressed && now - start >= options.pressAfterMs) {
      ssize_t ignored = write(in[1], "\n", 1);
      (void)ignored;
      pressed = true;
    }
    // An fd of -1 makes poll skip a stream that has closed. The 50 ms timeout keeps the deadline
    // and the Enter checks running while the child is silent.
    pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    int n = poll(fds, 2, 50);
    if (n < 0 && errno != EINTR) break;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
      // POLLHUP and POLLERR are read as well, so that a read returning 0 closes the stream.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        (i == 0 ? outOpen : errOpen) = false;
      }
    }
  }
  close(out[0]);
  close(err[0]);
  close(in[1]);
  int status = 0;
  rusage usage{};
  // Reaps the child and collects its resource usage. The exit status is not stored in the result.
  wait4(pid, &status, 0, &usage);
  // User and system time added together, seconds plus microseconds.
  result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  result.wallSeconds = static_cast<double>(NowMs() - start) / 1000.0;
  return result;
}

}  // namespace e2e
