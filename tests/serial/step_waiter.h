#pragma once
// A waiter for tests of the serial layer alone: time passes in fixed steps,
// after each step the far end acts (onStep) and the sources are served. A
// wait that would never end throws. Real descriptors (a pty) that a wait
// without timeout depends on are polled, each poll capped at kIoCapMs.

#include <poll.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/waiter.h"

namespace zl::test {

class StepWaiter final : public Waiter {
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

}  // namespace zl::test
