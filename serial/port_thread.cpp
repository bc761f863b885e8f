/*
 * Runs Execute on its own thread; Terminate sets the flag under the lock and wakes any Pause, and
 * WaitFor then joins the thread.
 */
#include "serial/port_thread.h"

#include <chrono>

PortThread::~PortThread() { Stop(); }

void PortThread::Start() { thread_ = std::thread([this] { Execute(); }); }

void PortThread::Stop() {
  Terminate();
  WaitFor();
}

void PortThread::Terminate() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    terminated_ = true;
  }
  stop_.notify_all();
}

void PortThread::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void PortThread::Pause(int ms) {
  std::unique_lock<std::mutex> hold(lock_);
  // Testing the flag under lock_ means a Terminate cannot fall between the test and the sleep.
  stop_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return terminated_.load(); });
}
