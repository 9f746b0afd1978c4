#pragma once
// Time services: a monotonic time base for deadlines and the time of day and
// date for the screens, logs and the seconds clock.

#include <chrono>
#include <cstdint>
#include <string>

namespace zl {

using Duration = std::chrono::nanoseconds;

// The PC timer ticks 18.2 times a second.
inline constexpr double kTicksPerSecond = 18.2;
// Whole nanoseconds of `s` seconds, held within a day either way (longer
// waits than that are nonsense from the line, and would not fit).
inline Duration seconds(double s) {
  constexpr double kLimit = 86400.0;
  if (!(s > -kLimit)) s = -kLimit;
  if (!(s < kLimit)) s = kLimit;
  return Duration(static_cast<std::int64_t>(s * 1e9));
}
inline Duration ticks(double n) {
  return seconds(n / kTicksPerSecond);
}
inline double toSeconds(Duration d) {
  return static_cast<double>(d.count()) / 1e9;
}

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct CalendarDate {
  int month = 1;
  int day = 1;
  int year = 1980;
  bool operator==(const CalendarDate&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time since an arbitrary origin; only differences mean anything.
  virtual Duration monotonic() const = 0;
  // monotonic() as read after the waiter's latest poll: free to ask, and
  // behind by the time the program has run since, which stays short (the
  // serial port passes through the poll once per buffer received). For
  // what is asked at every character and may be that late: the screen's
  // refresh rate. A clock that is cheap to read answers monotonic().
  virtual Duration atLastPoll() const { return monotonic(); }
  // Called by the waiter after every poll.
  virtual void notePoll() const {}
  virtual TimeOfDay timeOfDay() const = 0;
  virtual CalendarDate date() const = 0;
};

// "hh:mm:ss"
std::string timeText(const TimeOfDay& t);
// "mm-dd-yyyy"
std::string dateText(const CalendarDate& d);

// The machine's own clock (local time).
class SystemClock final : public Clock {
 public:
  SystemClock() { notePoll(); }
  Duration monotonic() const override;
  // A reading costs about 20 ns; the receive path handles a character in
  // about twice that.
  Duration atLastPoll() const override { return lastPoll_; }
  void notePoll() const override { lastPoll_ = monotonic(); }
  TimeOfDay timeOfDay() const override;
  CalendarDate date() const override;

 private:
  mutable Duration lastPoll_{};
  struct LocalTime {
    long long second = -1;  // the time_t it was made for
    TimeOfDay time;
    CalendarDate date;
  };
  // The local time changes once a second; the terminal loop asks far more
  // often (every character of an escape sequence), and converting is slow.
  const LocalTime& now() const;
  mutable LocalTime cache_;
};

}  // namespace zl
