#include "platform/linux_event_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "platform/program_exit.h"
#include "support/virtual_clock.h"

namespace zl {
namespace {

using std::chrono::milliseconds;

// A source over a pipe: reading a byte makes input of `kind` ready.
class PipeSource final : public EventSource {
 public:
  explicit PipeSource(unsigned kind) : kind_(kind) {
    if (pipe(fds_) != 0) ADD_FAILURE() << "pipe";
  }
  ~PipeSource() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  void send() { ASSERT_EQ(write(fds_[1], "x", 1), 1); }

  void preparePoll(PollSet& set) override {
    index_ = set.add(fds_[0], POLLIN);
    if (wakeNow) set.wakeAt(wakeNow());
  }
  void afterPoll(const PollSet& set) override {
    ++polls;
    char c;
    if ((set.revents(index_) & POLLIN) && read(fds_[0], &c, 1) == 1) ready = kind_;
    if (after) after();
  }
  unsigned readyInput() const override { return ready; }

  unsigned ready = 0;
  int polls = 0;
  std::function<Duration()> wakeNow;  // asks for a timer at this time
  std::function<void()> after;

 private:
  unsigned kind_;
  int fds_[2];
  int index_ = -1;
};

class EventLoopTest : public ::testing::Test {
 protected:
  test::VirtualClock clock;
  LinuxEventLoop loop{clock};
  PipeSource line{kLineInput};
  int hooks = 0;

  void SetUp() override {
    loop.addSource(line);
    loop.setBeforeBlocking([this] { ++hooks; });
  }
};

TEST_F(EventLoopTest, WaitEndsWhenInputOfTheKindArrives) {
  line.send();
  loop.waitInput(std::nullopt, kLineInput);
  EXPECT_EQ(line.ready, kLineInput);
  EXPECT_EQ(line.polls, 1);
  EXPECT_EQ(hooks, 0);  // the input was there: the poll did not block
}

// The hook (the screen) runs before every poll that would block, and only
// then: a flood that keeps a descriptor ready is served without it. Here the
// hook itself brings the input, so that the wait that follows it ends.
TEST_F(EventLoopTest, HookRunsOnlyBeforeAPollThatWouldBlock) {
  loop.setBeforeBlocking([this] {
    ++hooks;
    line.send();
  });
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    line.ready = 0;
    loop.waitInput(std::nullopt, kLineInput);  // nothing there: the hook runs
    EXPECT_EQ(hooks, round);
    line.ready = 0;
    line.send();
    loop.waitInput(std::nullopt, kLineInput);  // ready at once: no hook
    EXPECT_EQ(hooks, round);
  }
  EXPECT_EQ(line.polls, 6);
}

TEST_F(EventLoopTest, ReadyInputEndsTheWaitWithoutPolling) {
  line.ready = kLineInput;
  loop.waitInput(std::nullopt, kAnyInput);
  EXPECT_EQ(line.polls, 0);
}

TEST_F(EventLoopTest, InputOfAnotherKindDoesNotEndTheWait) {
  line.send();
  loop.waitInput(Duration::zero(), kKeyInput);
  EXPECT_EQ(line.ready, kLineInput);
  EXPECT_EQ(line.polls, 1);
  EXPECT_EQ(hooks, 0);  // a zero timeout never blocks
}

// Output that the hook queues (the screen, before the program blocks) is in
// the poll that follows it, not left until the next input.
TEST_F(EventLoopTest, OutputQueuedByTheHookIsInThatPoll) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  struct Output final : EventSource {
    int fd = -1;
    bool queued = false;
    int index = -1;
    unsigned ready = 0;
    void preparePoll(PollSet& set) override { index = queued ? set.add(fd, POLLOUT) : -1; }
    void afterPoll(const PollSet& set) override {
      if (set.revents(index) & POLLOUT) ready = kLineRoom;
    }
    unsigned readyInput() const override { return ready; }
  } output;
  output.fd = fds[1];
  loop.addSource(output);
  loop.setBeforeBlocking([&] { output.queued = true; });
  loop.waitInput(milliseconds(200), kLineRoom);
  EXPECT_EQ(output.ready, kLineRoom);
  EXPECT_EQ(line.polls, 1);
  loop.removeSource(output);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(EventLoopTest, SleepServesSourcesUntilItsTimeHasPassed) {
  line.wakeNow = [this] { return clock.monotonic(); };
  line.after = [this] { clock.advance(milliseconds(10)); };
  loop.sleep(milliseconds(50));
  EXPECT_EQ(line.polls, 5);
  EXPECT_EQ(hooks, 0);
  line.send();
  loop.sleep(milliseconds(20));  // input does not end a sleep
  EXPECT_EQ(line.polls, 7);
}

TEST_F(EventLoopTest, WaitWithTimeoutEndsAtItsDeadline) {
  line.wakeNow = [this] { return clock.monotonic(); };
  line.after = [this] { clock.advance(milliseconds(30)); };
  loop.waitInput(milliseconds(100), kLineInput);
  EXPECT_EQ(line.polls, 4);
  EXPECT_EQ(line.ready, 0u);
}

TEST_F(EventLoopTest, TerminatingSignalsEndTheProgram) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    raise(sig);
    try {
      loop.waitInput(Duration::zero());
      ADD_FAILURE() << "no exit for signal " << sig;
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.status, 128 + sig);
    }
  }
}

TEST_F(EventLoopTest, WindowChangeAndContinueCallTheirHooks) {
  // SIGCONT without a stop of the program's own: something else stopped it
  // (SIGSTOP), and the terminal may have been changed meanwhile.
  int resizes = 0, stops = 0, continues = 0;
  loop.setResizeHook([&] { ++resizes; });
  loop.setStopHooks([&] { ++stops; }, [&] { ++continues; });
  struct Case {
    int sig;
    int resizes, continues;  // counts after the signal
  } cases[] = {{SIGWINCH, 1, 0}, {SIGCONT, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sig);
    raise(c.sig);
    loop.waitInput(Duration::zero());
    loop.waitInput(Duration::zero());
    EXPECT_EQ(resizes, c.resizes);
    EXPECT_EQ(continues, c.continues);
  }
  EXPECT_EQ(stops, 0);
}

TEST_F(EventLoopTest, SourceRemovedDuringAPollIsNotCalled) {
  PipeSource other{kKeyInput};
  loop.addSource(other);
  line.after = [&] { loop.removeSource(other); };
  loop.waitInput(Duration::zero());
  EXPECT_EQ(line.polls, 1);
  EXPECT_EQ(other.polls, 0);
}

// The clock's cheap reading (the screen's refresh rate goes by it) is
// marked after every poll, a poll that found input at once too.
TEST(EventLoop, EveryPollMarksTheTimeOnTheClock) {
  struct MarkedClock final : Clock {
    Duration monotonic() const override { return {}; }
    void notePoll() const override { ++marks; }
    TimeOfDay timeOfDay() const override { return {}; }
    CalendarDate date() const override { return {}; }
    mutable int marks = 0;
  } clock;
  LinuxEventLoop loop(clock);
  PipeSource line{kLineInput};
  loop.addSource(line);
  loop.setBeforeBlocking([&] { line.send(); });
  loop.waitInput(std::nullopt, kLineInput);  // blocks: after the hook
  line.ready = 0;
  line.send();
  loop.waitInput(std::nullopt, kLineInput);  // ready at once
  loop.waitInput(Duration::zero(), kKeyInput);
  EXPECT_EQ(line.polls, 3);
  EXPECT_EQ(clock.marks, 3);
}

TEST(EventLoop, DestructorRestoresTheSignalMaskAndTakesPendingSignals) {
  test::VirtualClock clock;
  auto blocked = [] {
    sigset_t now;
    sigprocmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, SIGTERM) == 1;
  };
  ASSERT_FALSE(blocked());
  {
    LinuxEventLoop loop(clock);
    EXPECT_TRUE(blocked());
    raise(SIGTERM);  // would end this test program if it were still pending
  }
  EXPECT_FALSE(blocked());
}

}  // namespace
}  // namespace zl
