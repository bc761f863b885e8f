// Runs a small program built on the frame (host_prog.cpp) as a user would:
// headless with its output on a pipe, and in a window under Xvfb.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Expected texts are UTF-8 bytes, as the terminal gets them.
const char kPriprava[] = "Pr\xc3\xadprava";
const char kPreruseme[] = "Preru\xc5\xa1" "en\xc3\xa9";
const char kPredVynimkou[] = "Pred v\xc3\xbdnimkou";
const char kCaptionUtf8[] = "Sk\xc3\xba\xc5\xa1ka hosta";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One copy of the program in a directory of its own, so its marker and
// mutex are its own too when the tests run in parallel.
class Sandbox {
 public:
  Sandbox() {
    char tmpl[] = "/tmp/frame_host_XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::copy_file(HOST_PROG, program());
  }
  ~Sandbox() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir() const { return dir_; }
  fs::path program() const { return dir_ / "hostprog"; }
  fs::path marker() const { return dir_ / "hostprog.run"; }
  fs::path lock() const { return dir_ / "hostprog.lock"; }

 private:
  fs::path dir_;
};

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("DISPLAY=", 0) == 0 || s.rfind("HOST_", 0) == 0 || s.rfind("XDG_RUNTIME_DIR=", 0) == 0)
      continue;
    env.push_back(s);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// A started process with its standard output on a pipe and its standard
// input on a pipe (kept open) or /dev/null.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool stdinPipe) {
    int out[2], in[2] = {-1, -1};
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    if (stdinPipe) {
      EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    }
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      int input = stdinPipe ? in[0] : open("/dev/null", O_RDONLY);
      dup2(input, 0);
      dup2(out[1], 1);
      execve(a[0], a.data(), e.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    if (stdinPipe) {
      close(in[0]);
      in_ = in[1];
    }
    reader_ = std::thread([this] {
      char buf[4096];
      ssize_t n;
      while ((n = read(out_, buf, sizeof buf)) > 0) output_.append(buf, static_cast<size_t>(n));
    });
  }
  ~Process() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      Wait(10);
    }
    CloseInput();
    if (reader_.joinable()) reader_.join();
    close(out_);
  }

  void Send(const std::string& bytes) { ASSERT_EQ(write(in_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  void Signal(int sig) { kill(pid_, sig); }

  bool Running() {
    if (exited_) return false;
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) Ended(status);
    return !exited_;
  }

  // Waits up to `seconds` for the end; true when it ended.
  bool Wait(double seconds) {
    auto limit = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Running() && Clock::now() < limit) Pause(0.01);
    return !Running();
  }

  int exitCode() const { return exitCode_; }
  double lifetime() const { return Seconds(ended_ - started_); }
  const std::string& output() {
    if (exited_ && reader_.joinable()) reader_.join();
    return output_;
  }

 private:
  void Ended(int status) {
    exited_ = true;
    ended_ = Clock::now();
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool exited_ = false;
  int exitCode_ = -1;
  Clock::time_point started_, ended_;
  std::string output_;
  std::thread reader_;
};

// A started copy holds its marker with "RUN" in it before it reads its job;
// signals sent earlier would find the program's handlers not yet in place.
bool WaitForMarker(const fs::path& marker, double seconds = 20) {
  const auto limit = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (Slurp(marker) != "RUN") {
    if (Clock::now() >= limit) return false;
    Pause(0.01);
  }
  return true;
}

std::vector<std::string> JobEnv(const Sandbox& box, const std::string& job, int errExit) {
  return Environment({"XDG_RUNTIME_DIR=" + box.dir().string(), "HOST_JOB=" + job,
                      "HOST_ERREXIT=" + std::to_string(errExit)});
}

struct EndCase {
  const char* job;
  int errExit;
  std::string output;
  double atLeast;  // seconds the program lives at least
};

TEST(HostProgram, EndsByTheCloseRuleWithExitCodeZero) {
  const EndCase cases[] = {
      {"ok", 1, std::string("\n") + kPriprava + "\nOK.\n", 0.95},
      {"fail", 1, "\nE201 Chyba spojenia\n", 1.35},
      // ERREXIT 0 keeps it open, until the end of input.
      {"fail", 0, "\nE201 Chyba spojenia\n", 1.35},
      {"throw", 0, std::string("\n") + kPredVynimkou + "\n", 0.95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.job) + " ERREXIT " + std::to_string(c.errExit));
    Sandbox box;
    Process p({box.program().string()}, JobEnv(box, c.job, c.errExit), false);
    ASSERT_TRUE(p.Wait(30));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.output(), c.output);
    EXPECT_GE(p.lifetime(), c.atLeast);
    EXPECT_FALSE(fs::exists(box.marker()));
    EXPECT_TRUE(fs::exists(box.lock()));
  }
}

TEST(HostProgram, ArgumentsAreRebuiltAndSplit) {
  Sandbox box;
  Process p({box.program().string(), "01,P0", "my table", "", "/ERRFILE=/tmp/x.err"}, JobEnv(box, "args", 1), false);
  ASSERT_TRUE(p.Wait(30));
  EXPECT_EQ(p.output(), "\n[01]\n[P0]\n[my table]\n[]\n[/ERRFILE=/tmp/x.err]\n");
}

TEST(HostProgram, StaysOpenUntilAPressOrTheEndOfInput) {
  const struct {
    const char* job;
    const char* press;  // null: end of input
  } cases[] = {
      {"usage", nullptr},
      {"usage", "\x1b"},
      {"fail", "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.job) + (c.press ? " press" : " end of input"));
    Sandbox box;
    Process p({box.program().string()}, JobEnv(box, c.job, 0), true);
    Pause(2.0);
    ASSERT_TRUE(p.Running());
    EXPECT_EQ(Slurp(box.marker()), "RUN");
    if (c.press)
      p.Send(c.press);
    else
      p.CloseInput();
    ASSERT_TRUE(p.Wait(10));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_FALSE(fs::exists(box.marker()));
    if (std::string(c.job) == "usage") {
      EXPECT_EQ(p.output().rfind("\nPou\xc5\xbeitie", 0), 0u) << p.output();
    }
  }
}

TEST(HostProgram, SignalsPressTheEndButton) {
  const struct {
    int errExit;
    std::vector<int> signals;  // sent during the job, 0.3 s apart
    bool endsByItself;
  } cases[] = {
      {1, {SIGINT}, true},
      {0, {SIGINT}, false},
      {0, {SIGTERM, SIGHUP}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errExit);
    Sandbox box;
    Process p({box.program().string()}, JobEnv(box, "long", c.errExit), true);
    ASSERT_TRUE(WaitForMarker(box.marker()));
    Pause(0.5);
    for (int sig : c.signals) {
      p.Signal(sig);
      Pause(0.05);
    }
    if (c.endsByItself) {
      ASSERT_TRUE(p.Wait(15));
    } else {
      Pause(2.5);
      ASSERT_TRUE(p.Running());
      p.Signal(SIGINT);
      ASSERT_TRUE(p.Wait(10));
    }
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_NE(p.output().find(kPreruseme), std::string::npos) << p.output();
    EXPECT_FALSE(fs::exists(box.marker()));
  }
}

TEST(HostProgram, MarkerGoesAlsoAfterAKill) {
  Sandbox box;
  Process p({box.program().string()}, JobEnv(box, "long", 1), true);
  ASSERT_TRUE(WaitForMarker(box.marker()));
  Pause(0.5);
  ASSERT_EQ(Slurp(box.marker()), "RUN");
  p.Signal(SIGKILL);
  ASSERT_TRUE(p.Wait(10));
  for (int i = 0; i < 500 && fs::exists(box.marker()); ++i) Pause(0.01);
  EXPECT_FALSE(fs::exists(box.marker()));
}

TEST(HostProgram, SecondCopyRunsAndLeavesTheFirstCopysMarkerAlone) {
  Sandbox box;
  Process first({box.program().string()}, JobEnv(box, "long", 1), true);
  ASSERT_TRUE(WaitForMarker(box.marker()));
  Pause(0.5);
  {
    Process second({box.program().string()}, JobEnv(box, "ok", 1), false);
    ASSERT_TRUE(second.Wait(30));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_NE(second.output().find("OK."), std::string::npos);
  }
  EXPECT_EQ(Slurp(box.marker()), "RUN");
  first.Signal(SIGINT);
  ASSERT_TRUE(first.Wait(15));
  EXPECT_FALSE(fs::exists(box.marker()));
}

// --- the window, under a virtual X server ---

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

// Runs a tool to its end and returns its standard output.
std::string RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& env, int* code = nullptr) {
  Process p(argv, env, false);
  p.Wait(20);
  if (code) *code = p.exitCode();
  return p.output();
}

class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& xvfb) {
    for (int n = 90 + getpid() % 100; n < 400 && !process_; ++n) {
      if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      auto p = std::make_unique<Process>(
          std::vector<std::string>{xvfb, ":" + std::to_string(n), "-nolisten", "tcp", "-screen", "0", "800x600x24"},
          Environment({}), false);
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      for (int i = 0; i < 500 && p->Running() && !fs::exists(socket); ++i) Pause(0.01);
      if (p->Running() && fs::exists(socket)) {
        display_ = ":" + std::to_string(n);
        process_ = std::move(p);
      }
    }
  }
  ~VirtualDisplay() {
    if (process_) process_->Signal(SIGTERM), process_->Wait(5);
  }
  const std::string& name() const { return display_; }

 private:
  std::string display_;
  std::unique_ptr<Process> process_;
};

TEST(HostProgram, WindowShowsItsCaptionAndEscClosesIt) {
  if (!WINDOW_BUILT) GTEST_SKIP() << "configured with -DWINDOW=OFF: the programs have no window";
  const std::string xvfb = FindInPath("Xvfb"), xdotool = FindInPath("xdotool");
  if (xvfb.empty() || xdotool.empty()) GTEST_SKIP() << "Xvfb or xdotool missing";
  VirtualDisplay display(xvfb);
  if (display.name().empty()) GTEST_SKIP() << "no virtual X server could start";
  Sandbox box;
  auto env = JobEnv(box, "usage", 1);
  env.push_back("DISPLAY=" + display.name());
  Process p({box.program().string()}, env, true);

  const auto toolEnv = Environment({"DISPLAY=" + display.name()});
  std::string id;
  for (int i = 0; i < 100 && id.empty(); ++i) {
    id = RunTool({xdotool, "search", "--name", "hosta$"}, toolEnv);
    if (id.find('\n') != std::string::npos) id.resize(id.find('\n'));
    if (id.empty()) Pause(0.1);
  }
  ASSERT_FALSE(id.empty()) << "no window appeared";
  EXPECT_EQ(RunTool({xdotool, "getwindowname", id}, toolEnv), std::string(kCaptionUtf8) + "\n");
  EXPECT_TRUE(p.Running());
  EXPECT_EQ(p.output(), "");  // the window shows the memo, not the terminal

  RunTool({xdotool, "windowfocus", id}, toolEnv);
  Pause(0.2);
  RunTool({xdotool, "key", "Escape"}, toolEnv);
  ASSERT_TRUE(p.Wait(10)) << "Esc did not close the window";
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_FALSE(fs::exists(box.marker()));
}

}  // namespace
