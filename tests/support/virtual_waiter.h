#pragma once
// The rig's Waiter: virtual time, and a strict hand-over between the test
// thread and the program thread (only one of them runs at a time). The
// program runs until it waits for input that is not there and nothing is
// scheduled before the test's horizon; then the test runs again.

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/waiter.h"
#include "support/virtual_clock.h"

namespace zl::test {

class VirtualWaiter final : public Waiter {
 public:
  explicit VirtualWaiter(VirtualClock& clock) : clock_(clock) {}
  ~VirtualWaiter() override;

  // Program side.
  void addSource(EventSource& source) override;
  void removeSource(EventSource& source) override;
  void waitInput(std::optional<Duration> timeout, unsigned kinds) override;
  void sleep(Duration d) override;

  // Test side.
  // Runs `event` on the program's side when virtual time reaches `when`.
  void at(Duration when, std::function<void()> event);
  // Starts the program on its own thread and runs it until it first waits.
  void start(std::function<void()> program);
  // Lets the program run while virtual time may go up to now + `d`.
  void runFor(Duration d);
  // Like runFor(0), repeated with real waits of at most `cap` (wall time) for
  // the sources' descriptors until `done` holds (loopback sockets).
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds cap);
  bool finished() const { return finished_; }
  // An exception that ended the program (ProgramExit is recorded apart).
  std::exception_ptr failure() const { return failure_; }
  // Ends the program thread (it unwinds from its wait).
  void stop();

 private:
  struct Stopped {};

  unsigned readyInput();
  void serve(int timeoutMs);
  std::optional<Duration> nextWake();
  bool runDueEvents(Duration limit);
  void yieldToTest();
  void giveTurnAndWait();

  VirtualClock& clock_;
  std::vector<EventSource*> sources_;
  std::multimap<Duration, std::function<void()>> events_;
  Duration horizon_{0};
  Duration sleptSinceYield_{0};
  long idleSpins_ = 0;

  std::mutex mutex_;
  std::condition_variable cv_;
  bool programTurn_ = false;
  bool stopping_ = false;
  bool finished_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace zl::test
