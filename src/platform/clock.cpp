/*
 * Formats times and dates and reads the system's clocks; timeOfDay and date share one cached
 * conversion.
 */
#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace zl {

std::string timeText(const TimeOfDay& t) {
  char buf[16];
  // The remainders bound each field's width, so the text fits buf.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

std::string dateText(const CalendarDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
  return buf;
}

Duration SystemClock::monotonic() const {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

const SystemClock::LocalTime& SystemClock::now() const {
  std::time_t t = std::time(nullptr);
  // The cache starts at second -1, so the first call converts; later calls within the same second
  // skip localtime_r.
  if (t != cache_.second) {
    std::tm tm{};
    localtime_r(&t, &tm);
    cache_ = {
        t, {tm.tm_hour, tm.tm_min, tm.tm_sec}, {tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900}};
  }
  return cache_;
}

TimeOfDay SystemClock::timeOfDay() const {
  return now().time;
}

CalendarDate SystemClock::date() const {
  return now().date;
}

}  // namespace zl
