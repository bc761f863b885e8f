// The base of the port's worker threads: start, stop and wait.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A port worker: created running, asked to stop by Terminate, waited for by
// WaitFor.  Derived classes call Start at the end of their constructor and
// Stop in their destructor.
class PortThread {
 public:
  PortThread() = default;
  virtual ~PortThread();
  PortThread(const PortThread&) = delete;
  PortThread& operator=(const PortThread&) = delete;

  void Terminate();
  void WaitFor();
  // 1 while Execute is inside its loop.
  int Running() const { return running_; }
  // How many times Execute's loop went round.
  unsigned Turns() const { return turns_; }

 protected:
  void Start();
  void Stop();
  bool Terminated() const { return terminated_; }
  // Sleeps ms milliseconds, or less when Terminate comes.
  void Pause(int ms);
  virtual void Execute() = 0;
  // Once at the top of every turn of Execute's loop.
  void CountTurn() { turns_.fetch_add(1, std::memory_order_relaxed); }

  std::atomic<int> running_{0};

 private:
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable stop_;
  std::atomic<bool> terminated_{false};
  std::atomic<unsigned> turns_{0};
};
