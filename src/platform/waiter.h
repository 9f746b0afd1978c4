#pragma once
// The one place where the program waits. Every polling loop that finds nothing
// to do calls waitInput(); pauses and tones call sleep(). On Linux both block
// in poll() on the terminal and the line; under test they advance virtual time.

#include <poll.h>

#include <optional>
#include <vector>

#include "platform/clock.h"

namespace zl {

// What a wait can end on.
enum InputKind : unsigned {
  kKeyInput = 1,   // a key is waiting
  kLineInput = 2,  // a received byte, or a line failure to report, is waiting
  kLineRoom = 4,   // the serial line's send queue takes more bytes
  kAnyInput = kKeyInput | kLineInput,
};

// Descriptors and timers gathered from the event sources before a poll.
class PollSet {
 public:
  // Adds a descriptor; returns its index for revents().
  int add(int fd, short events);
  short revents(int index) const;
  // Lowers the wake-up time (monotonic) to `when` if it is earlier.
  void wakeAt(Duration when);
  std::optional<Duration> wakeTime() const { return wake_; }

  std::vector<pollfd>& fds() { return fds_; }
  void clear();

 private:
  std::vector<pollfd> fds_;
  std::optional<Duration> wake_;
};

// Something that has descriptors or timers to serve: the keyboard, the
// terminal's output, a serial device, the built-in modem's sockets.
class EventSource {
 public:
  virtual ~EventSource() = default;
  virtual void preparePoll(PollSet& set) = 0;
  // Called after every poll (also when nothing was ready) to serve the
  // descriptors added in preparePoll and any timer that is due.
  virtual void afterPoll(const PollSet& set) = 0;
  // Which kinds of input wait for the program (InputKind bits).
  virtual unsigned readyInput() const { return 0; }
};

class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void addSource(EventSource& source) = 0;
  virtual void removeSource(EventSource& source) = 0;
  // Returns as soon as input of the kinds in `kinds` is ready, or when
  // `timeout` has passed (no timeout: only input ends the wait).
  virtual void waitInput(std::optional<Duration> timeout, unsigned kinds = kAnyInput) = 0;
  // Lets `d` pass; devices are served meanwhile, input does not end it.
  virtual void sleep(Duration d) = 0;
};

}  // namespace zl
