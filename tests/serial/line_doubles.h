#pragma once
// Test doubles for SerialPort: a line device whose far end the test plays,
// an opener that hands it out, and a waiter on virtual time.

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform_error.h"
#include "serial/line_device.h"

namespace zl::serialtest {

// The device holds `incoming` until SerialPort takes it; everything done to
// the device is recorded.
class FakeLine final : public LineDevice {
 public:
  explicit FakeLine(int& openCount) : openCount_(openCount) { ++openCount_; }
  ~FakeLine() override { --openCount_; }

  void receive(const std::string& bytes) {
    incoming.insert(incoming.end(), bytes.begin(), bytes.end());
  }

  void configure(const LineConfig& config) override { configured.push_back(config); }
  std::size_t readSome(std::uint8_t* buf, std::size_t max) override {
    std::size_t n = std::min(max, incoming.size());
    for (std::size_t i = 0; i < n; ++i, incoming.pop_front()) buf[i] = incoming.front();
    return n;
  }
  void write(const std::uint8_t* data, std::size_t n) override {
    sent.append(reinterpret_cast<const char*>(data), n);
  }
  ModemLines modemLines() override { return lines; }
  void setDtr(bool) override {}
  void setRts(bool) override {}
  void setBreak(bool on) override { breaks.push_back(on); }
  bool transmitterIdle() override { return idle; }

  void preparePoll(PollSet& set) override {
    if (pollFd >= 0) set.add(pollFd, POLLIN);
  }
  void afterPoll(const PollSet&) override {}
  unsigned readyInput() const override { return incoming.empty() ? 0u : unsigned{kLineInput}; }

  std::deque<std::uint8_t> incoming;
  std::string sent;
  ModemLines lines;
  bool idle = true;
  int pollFd = -1;  // a descriptor to ask the poll for, when set
  std::vector<LineConfig> configured;
  std::vector<bool> breaks;

 private:
  int& openCount_;
};

class FakeOpener final : public LineOpener {
 public:
  std::unique_ptr<LineDevice> open(const OpenSpec& spec) override {
    if (missing) throw PlatformError(ErrorCode::DeviceUnavailable, spec.port);
    opened.push_back(spec);
    auto device = std::make_unique<FakeLine>(openCount);
    if (setUp) setUp(*device);
    line = device.get();
    return device;
  }

  bool missing = false;
  std::function<void(FakeLine&)> setUp;  // runs on each new device
  std::vector<OpenSpec> opened;
  int openCount = 0;         // devices alive
  FakeLine* line = nullptr;  // the last one opened
};

// Time passes only in steps of `step`; after each step the far end acts
// (onStep) and the sources are served. A wait that would never end throws.
// Real descriptors (a pty) that a wait without timeout depends on are polled,
// each poll capped at kIoCapMs.
class VirtualWaiter final : public Waiter {
 public:
  static constexpr int kMaxSteps = 1'000'000;
  static constexpr int kIoCapMs = 5000;

  void addSource(EventSource& source) override { sources.push_back(&source); }
  void removeSource(EventSource& source) override { std::erase(sources, &source); }

  void waitInput(std::optional<Duration> timeout, unsigned kinds) override {
    ++waits;
    const Duration end = timeout ? now + *timeout : Duration::max();
    serve();
    for (int steps = 0; !ready(kinds) && now < end; ++steps) {
      if (steps == kMaxSteps) throw std::runtime_error("wait never ends");
      if (!timeout) awaitDescriptors();
      advance();
    }
  }
  void sleep(Duration d) override {
    const Duration end = now + d;
    while (now < end) advance();
  }

  Duration now{};
  Duration step = std::chrono::milliseconds(1);
  std::function<void()> onStep;
  int waits = 0;
  std::vector<EventSource*> sources;
  PollSet lastPoll;  // what the sources asked for at the last step

 private:
  void advance() {
    now += step;
    if (onStep) onStep();
    serve();
  }
  void awaitDescriptors() {
    auto& fds = lastPoll.fds();
    if (!fds.empty() && ::poll(fds.data(), fds.size(), kIoCapMs) == 0)
      throw std::runtime_error("no input within the cap");
  }
  void serve() {
    lastPoll.clear();
    for (auto* s : sources) s->preparePoll(lastPoll);
    for (auto* s : sources) s->afterPoll(lastPoll);
  }
  bool ready(unsigned kinds) const {
    for (auto* s : sources)
      if (s->readyInput() & kinds) return true;
    return false;
  }
};

}  // namespace zl::serialtest
