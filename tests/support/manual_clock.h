#pragma once
// A clock that moves only when the test says so.

#include "platform/clock.h"

namespace zl {

class ManualClock final : public Clock {
 public:
  Duration monotonic() const override { return now_; }
  TimeOfDay timeOfDay() const override { return {12, 0, 0}; }
  CalendarDate date() const override { return {}; }
  void advance(Duration d) { now_ += d; }

 private:
  Duration now_{std::chrono::seconds(1000)};
};

}  // namespace zl
