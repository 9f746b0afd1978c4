#pragma once
// A clock on virtual time: it moves only when the rig moves it.

#include "platform/clock.h"

namespace zl::test {

class VirtualClock final : public Clock {
 public:
  // Starts at 10:00:00 on 12-22-2026 unless told otherwise.
  explicit VirtualClock(TimeOfDay start = {10, 0, 0}, CalendarDate date = {12, 22, 2026});

  Duration monotonic() const override { return now_; }
  TimeOfDay timeOfDay() const override;
  CalendarDate date() const override;

  void advanceTo(Duration t) {
    if (t > now_) now_ = t;
  }
  void advance(Duration d) { now_ += d; }
  // Moves the time of day to `t` (today or, when earlier, tomorrow).
  void setTimeOfDay(TimeOfDay t);

 private:
  Duration now_{0};
  Duration startOfDay_;  // time of day at monotonic 0, since midnight
  CalendarDate startDate_;
};

}  // namespace zl::test
