#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace zl {

std::string timeText(const TimeOfDay& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

std::string dateText(const CalendarDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
  return buf;
}

Duration SystemClock::monotonic() const {
  return std::chrono::duration_cast<Duration>(
      std::chrono::steady_clock::now().time_since_epoch());
}

namespace {
std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}
}  // namespace

TimeOfDay SystemClock::timeOfDay() const {
  std::tm tm = localNow();
  return {tm.tm_hour, tm.tm_min, tm.tm_sec};
}

CalendarDate SystemClock::date() const {
  std::tm tm = localNow();
  return {tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900};
}

}  // namespace zl
