/*
 * Runs the program on a thread of its own, in strict turns with the test: programTurn_, guarded by
 * mutex_, says which side may run. In the program's turn, waitInput() and sleep() serve the
 * sources, run due events and jump virtual time from wake to wake. When a wait finds no input up
 * to horizon_, yieldToTest() parks the program until runFor() sets a new horizon and hands the
 * turn back. stop() wakes a parked program by having Stopped thrown in it.
 */
#include "support/virtual_waiter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zl::test {

namespace {
// Virtual time that sleeps may take without the program ever waiting for
// input, before the test gets its turn anyway (a program polling by sleeps).
constexpr Duration kSleepBudget = std::chrono::minutes(10);
// Waits in a row at one virtual instant that find nothing: a busy poll.
constexpr long kIdleSpinLimit = 100000;
// Wall time the test waits for the program's turn to end before it calls
// the run hung.
constexpr auto kHangLimit = std::chrono::seconds(60);
}  // namespace

VirtualWaiter::~VirtualWaiter() {
  stop();
}

void VirtualWaiter::addSource(EventSource& source) {
  sources_.push_back(&source);
}

void VirtualWaiter::removeSource(EventSource& source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

unsigned VirtualWaiter::readyInput() {
  unsigned ready = 0;
  for (EventSource* s : sources_) ready |= s->readyInput();
  return ready;
}

void VirtualWaiter::serve(int timeoutMs) {
  // Walks a copy, so that a source added or removed during these calls does not upset the
  // iteration.
  for (EventSource* s : std::vector<EventSource*>(sources_)) {
    PollSet set;
    s->preparePoll(set);
    if (!set.fds().empty()) ::poll(set.fds().data(), set.fds().size(), timeoutMs);
    s->afterPoll(set);
  }
}

std::optional<Duration> VirtualWaiter::nextWake() {
  std::optional<Duration> wake;
  if (!events_.empty()) wake = events_.begin()->first;
  for (EventSource* s : sources_) {
    PollSet set;
    s->preparePoll(set);
    if (auto w = set.wakeTime(); w && (!wake || *w < *wake)) wake = *w;
  }
  return wake;
}

bool VirtualWaiter::runDueEvents(Duration limit) {
  bool ran = false;
  while (!events_.empty() && events_.begin()->first <= limit) {
    auto it = events_.begin();
    clock_.advanceTo(it->first);
    auto event = std::move(it->second);
    // Taken out before it runs, so the event may call at() itself; a new event due by `limit`
    // still runs in this loop.
    events_.erase(it);
    event();
    ran = true;
  }
  return ran;
}

void VirtualWaiter::waitInput(std::optional<Duration> timeout, unsigned kinds) {
  Duration now = clock_.monotonic();
  Duration deadline = timeout ? now + *timeout : Duration::max();
  for (;;) {
    serve(0);
    if (readyInput() & kinds) {
      idleSpins_ = 0;
      return;
    }
    now = clock_.monotonic();
    if (now >= deadline) {
      // A wait whose deadline has come returns without moving virtual time, so a program polling
      // with zero timeouts would keep its turn forever without this count.
      if (++idleSpins_ > kIdleSpinLimit) {
        idleSpins_ = 0;
        yieldToTest();
      }
      return;
    }
    // An event may have brought input, so the sources are served again before time moves.
    if (runDueEvents(now)) continue;
    Duration limit = std::min(deadline, horizon_);
    // Only a wake strictly ahead counts; one already past would not move the clock, and the loop
    // would spin.
    if (auto wake = nextWake(); wake && *wake > now && *wake <= limit) {
      clock_.advanceTo(*wake);
      runDueEvents(*wake);
      continue;
    }
    // After runFor(5 s) from time 0, a wait of 3 s expires at 3 s, while one of 10 s parks at 5 s
    // and resumes with its old deadline.
    if (deadline <= horizon_) {
      clock_.advanceTo(deadline);
      return;
    }
    clock_.advanceTo(horizon_);
    yieldToTest();
  }
}

void VirtualWaiter::sleep(Duration d) {
  // Sleeps are not held back by horizon_; only kSleepBudget makes them yield.
  Duration target = clock_.monotonic() + d;
  sleptSinceYield_ += d;
  for (;;) {
    serve(0);
    Duration now = clock_.monotonic();
    if (runDueEvents(now)) continue;
    auto wake = nextWake();
    if (!wake || *wake <= now || *wake > target) break;
    clock_.advanceTo(*wake);
    runDueEvents(*wake);
  }
  clock_.advanceTo(target);
  runDueEvents(target);
  serve(0);
  if (sleptSinceYield_ > kSleepBudget) yieldToTest();
}

void VirtualWaiter::at(Duration when, std::function<void()> event) {
  events_.emplace(when, std::move(event));
}

void VirtualWaiter::yieldToTest() {
  sleptSinceYield_ = Duration(0);
  std::unique_lock lock(mutex_);
  programTurn_ = false;
  cv_.notify_all();
  cv_.wait(lock, [this] { return programTurn_; });
  // Unwinds the program's stack up to the catch in start(), so its destructors run before the
  // thread ends.
  if (stopping_) throw Stopped{};
}

void VirtualWaiter::giveTurnAndWait() {
  std::unique_lock lock(mutex_);
  if (finished_) return;
  programTurn_ = true;
  cv_.notify_all();
  if (!cv_.wait_for(lock, kHangLimit, [this] { return !programTurn_; })) {
    std::fprintf(stderr, "rig: the program did not come back to the test within %lld s\n",
                 static_cast<long long>(kHangLimit.count()));
    std::abort();
  }
}

void VirtualWaiter::start(std::function<void()> program) {
  thread_ = std::thread([this, program = std::move(program)] {
    {
      std::unique_lock lock(mutex_);
      // Holds the program back until the runFor() at the end of start() gives it the first turn.
      cv_.wait(lock, [this] { return programTurn_; });
    }
    try {
      if (!stopping_) program();
    } catch (const Stopped&) {
    } catch (...) {
      failure_ = std::current_exception();
    }
    std::unique_lock lock(mutex_);
    finished_ = true;
    programTurn_ = false;
    cv_.notify_all();
  });
  runFor(Duration(0));
}

void VirtualWaiter::runFor(Duration d) {
  horizon_ = clock_.monotonic() + d;
  giveTurnAndWait();
}

bool VirtualWaiter::runUntil(const std::function<bool()>& done, std::chrono::milliseconds cap) {
  auto give_up = std::chrono::steady_clock::now() + cap;
  for (;;) {
    runFor(Duration(0));
    // The program is parked or finished here, so `done` can look at its state without racing it.
    if (done()) return true;
    if (finished_ || std::chrono::steady_clock::now() > give_up) return false;
    // The program is parked: wait for its descriptors on the test's side.
    std::vector<pollfd> fds;
    for (EventSource* s : sources_) {
      PollSet set;
      s->preparePoll(set);
      fds.insert(fds.end(), set.fds().begin(), set.fds().end());
    }
    // Without descriptors there is nothing real to wait for, and virtual time stands still in this
    // loop.
    if (fds.empty()) return false;
    ::poll(fds.data(), fds.size(), 50);
  }
}

void VirtualWaiter::stop() {
  // Covers a waiter never started and a second stop(), as from the destructor.
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    programTurn_ = true;
    cv_.notify_all();
  }
  thread_.join();
}

}  // namespace zl::test
