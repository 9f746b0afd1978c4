/*
 * Times the waits by a clock that wraps every hour.
 */
#include "transfer/xmodem_cycle.h"

#include "session/core/session.h"

namespace zl {

namespace {
constexpr int kCycleSeconds = 10;
constexpr int kLastCycle = 19;
}  // namespace

int XmodemCycle::secondsInHour() const {
  TimeOfDay t = s_.io.clock.timeOfDay();
  return t.minute * 60 + t.second;
}

void XmodemCycle::restart() {
  count_ = 0;
  start_ = secondsInHour();
}

bool XmodemCycle::over() const {
  // The added 3600 keeps the difference positive across the hour: from 3595 to 5 gives 10, so the
  // cycle is over.
  int passed = ((secondsInHour() - start_) % 3600 + 3600) % 3600;
  return passed >= kCycleSeconds;
}

bool XmodemCycle::next() {
  if (count_ >= kLastCycle) return false;
  start_ = secondsInHour();
  ++count_;
  return true;
}

}  // namespace zl
