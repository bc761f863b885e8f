/*
 * An in-memory serial device whose whole state lives in a shared FakeLine, so a test can read that
 * state after the device is gone. Each FakeSerialDevice method takes the line's mutex, changes or
 * records state, and then logs a named, timestamped event through Note. Feed queues input and
 * wakes WaitReadable through the condition variable, and Wake makes a blocked or later wait report
 * Woken. FakePort's OpenDevice records each requested name and gives out a device on its line
 * unless refuse is set.
 */
#include "tests/serial/fake_serial_device.h"

#include <algorithm>

// The inner scope releases the lock before notify_all, so a thread woken in WaitReadable can take
// the mutex straight away.
void FakeLine::Feed(const std::vector<unsigned char>& bytes) {
  {
    std::lock_guard<std::mutex> hold(lock);
    input.insert(input.end(), bytes.begin(), bytes.end());
  }
  changed.notify_all();
}

// Note takes the lock itself, and std::mutex is not recursive, so every caller here calls Note
// only after its own lock_guard scope has closed.
void FakeLine::Note(const std::string& what) {
  std::lock_guard<std::mutex> hold(lock);
  events.push_back({what, Clock::now()});
}

std::vector<std::string> FakeLine::EventNames() {
  std::lock_guard<std::mutex> hold(lock);
  std::vector<std::string> names;
  for (const Event& e : events) names.push_back(e.what);
  return names;
}

void FakeLine::ClearEvents() {
  std::lock_guard<std::mutex> hold(lock);
  events.clear();
}

// Clearing woken stops a Wake left on the line by the device of an earlier open from making this
// device's first WaitReadable return Woken at once.
FakeSerialDevice::FakeSerialDevice(std::shared_ptr<FakeLine> line) : line_(std::move(line)) {
  std::lock_guard<std::mutex> hold(line_->lock);
  line_->woken = false;
  ++line_->devicesAlive;
}

FakeSerialDevice::~FakeSerialDevice() {
  std::lock_guard<std::mutex> hold(line_->lock);
  --line_->devicesAlive;
}

int FakeSerialDevice::Configure(const platform::LineSettings& settings) {
  {
    std::lock_guard<std::mutex> hold(line_->lock);
    line_->configured.push_back(settings);
  }
  line_->Note("configure");
  return 0;
}

void FakeSerialDevice::SetDtr(bool on) { line_->Note(on ? "dtr 1" : "dtr 0"); }
void FakeSerialDevice::SetRts(bool on) { line_->Note(on ? "rts 1" : "rts 0"); }
void FakeSerialDevice::SetBreak(bool on) { line_->Note(on ? "break 1" : "break 0"); }

bool FakeSerialDevice::GetDsr() {
  std::lock_guard<std::mutex> hold(line_->lock);
  return line_->dsr;
}

void FakeSerialDevice::Purge() {
  {
    std::lock_guard<std::mutex> hold(line_->lock);
    line_->input.clear();
  }
  line_->Note("purge");
}

void FakeSerialDevice::PurgeInput() {
  {
    std::lock_guard<std::mutex> hold(line_->lock);
    line_->input.clear();
  }
  line_->Note("purge input");
}

int FakeSerialDevice::QueuedOutput() {
  std::lock_guard<std::mutex> hold(line_->lock);
  return line_->queuedOutput;
}

// A bounded drain with output held reports false and keeps queuedOutput; a negative time-out or
// unheld output empties the queue and reports true.
bool FakeSerialDevice::Drain(int timeoutMs) {
  bool drained = true;
  {
    std::lock_guard<std::mutex> hold(line_->lock);
    line_->drainTimeouts.push_back(timeoutMs);
    if (line_->outputHeld && timeoutMs >= 0)
      drained = false;
    else
      line_->queuedOutput = 0;
  }
  line_->Note("drain");
  return drained;
}

// Every byte is accepted whatever the time-out; the time-out is only recorded.
int FakeSerialDevice::Write(const unsigned char* bytes, int n, int timeoutMs) {
  {
    std::lock_guard<std::mutex> hold(line_->lock);
    line_->written.insert(line_->written.end(), bytes, bytes + n);
    line_->writeTimeouts.push_back(timeoutMs);
  }
  line_->Note("write " + std::to_string(n));
  return n;
}

// Takes up to n bytes, oldest first, without waiting; an empty input gives 0 and is not added to
// readSizes.
int FakeSerialDevice::Read(unsigned char* target, int n) {
  std::lock_guard<std::mutex> hold(line_->lock);
  int k = std::min(n, int(line_->input.size()));
  for (int i = 0; i < k; ++i) {
    target[i] = line_->input.front();
    line_->input.pop_front();
  }
  if (k > 0) line_->readSizes.push_back(k);
  return k;
}

platform::DeviceWait FakeSerialDevice::WaitReadable(int timeoutMs) {
  std::unique_lock<std::mutex> hold(line_->lock);
  // The predicate is checked under the lock, which covers spurious wake-ups and input fed before
  // the wait began.
  auto ready = [this] { return line_->woken || !line_->input.empty(); };
  if (timeoutMs < 0)
    line_->changed.wait(hold, ready);
  else if (!line_->changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), ready))
    return platform::DeviceWait::TimedOut;
  // woken stays set until a new device is made, and it is checked first, so a woken line reports
  // Woken even when input is waiting.
  return line_->woken ? platform::DeviceWait::Woken : platform::DeviceWait::Ready;
}

void FakeSerialDevice::Wake() {
  {
    std::lock_guard<std::mutex> hold(line_->lock);
    line_->woken = true;
  }
  line_->changed.notify_all();
  line_->Note("wake");
}

FakePort::FakePort(const PortTraits& traits) : CComPort(traits) {}

// The name is recorded even when the open is refused.
std::unique_ptr<platform::SerialDevice> FakePort::OpenDevice(const std::string& deviceName) {
  openedNames.push_back(deviceName);
  if (refuse) return nullptr;
  return std::make_unique<FakeSerialDevice>(line);
}
