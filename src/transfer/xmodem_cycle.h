#pragma once
// What the XMODEM receiver and sender share: the Esc check between waits and
// the ten-second cycle timer on the time of day.

namespace zl {

class Session;

// The XMODEM wait limit and statistics count 18.5 ticks to the second; the
// limit is 72 ticks (about 4 s) unless the options or TAB change it.
inline constexpr double kXmodemTicksPerSecond = 18.5;
inline constexpr double kDefaultRxTimeoutTicks = 72;

// The cycles of a wait for the other side: at most 20 of 10 seconds each,
// timed by the seconds within the hour.
class XmodemCycle {
 public:
  explicit XmodemCycle(Session& s) : s_(s) {}

  // The first cycle starts now.
  void restart();
  // At least 10 seconds since the cycle started, also across the hour.
  bool over() const;
  // The next cycle starts now; false once the last is over (the wait is
  // given up).
  bool next();

 private:
  int secondsInHour() const;

  Session& s_;
  int start_ = 0;  // seconds within the hour
  int count_ = 0;  // cycles after the first
};

}  // namespace zl
