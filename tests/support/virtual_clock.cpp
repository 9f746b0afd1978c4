/*
 * Derives both time of day and date from one sum, the starting time of day plus the monotonic
 * time, so the date changes exactly when the time passes midnight. The two calendar helpers
 * convert to and from a day count in which 1970-01-01 is day 0.
 */
#include "support/virtual_clock.h"

#include <chrono>

namespace zl::test {

namespace {
constexpr std::int64_t kDay = 86400;

std::int64_t daysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 22 December gives (153 * 9 + 2) / 5 + 22 - 1 = 296.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CalendarDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(m), static_cast<int>(d), static_cast<int>(y + (m <= 2))};
}

std::int64_t wholeSeconds(Duration d) {
  return std::chrono::duration_cast<std::chrono::seconds>(d).count();
}
}  // namespace

VirtualClock::VirtualClock(TimeOfDay start, CalendarDate date)
    : startOfDay_(std::chrono::seconds(start.hour * 3600 + start.minute * 60 + start.second)),
      startDate_(date) {}

TimeOfDay VirtualClock::timeOfDay() const {
  std::int64_t s = wholeSeconds(startOfDay_ + now_) % kDay;
  return {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)};
}

CalendarDate VirtualClock::date() const {
  std::int64_t days = wholeSeconds(startOfDay_ + now_) / kDay;
  return civilFromDays(daysFromCivil(startDate_.year, startDate_.month, startDate_.day) + days);
}

void VirtualClock::setTimeOfDay(TimeOfDay t) {
  std::int64_t current = wholeSeconds(startOfDay_ + now_);
  std::int64_t target = (current / kDay) * kDay + t.hour * 3600 + t.minute * 60 + t.second;
  // The clock never goes back: at 10:00:00 (36000), setting 09:00:00 (32400) aims at 118800 and
  // moves time on by 82800 seconds.
  if (target < current) target += kDay;
  now_ += std::chrono::seconds(target - current);
}

}  // namespace zl::test
