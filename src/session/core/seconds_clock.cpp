/*
 * Derives waiting and elapsed time from the wall clock, made to run on over midnight by comparing
 * today's date with the session's start date.
 */
#include "session/core/seconds_clock.h"

#include <cmath>
#include <cstdio>

#include "session/core/session.h"

namespace zl {

double secondsClock(const Session& s) {
  TimeOfDay t = s.io.clock.timeOfDay();
  double secs = t.hour * 3600.0 + t.minute * 60.0 + t.second;
  // Started at 23:59:50, a pause of 20 seconds aims at 86410; ten seconds past midnight reads 10 +
  // 86400 and ends it.
  if (!(s.io.clock.date() == s.state.startDate)) secs += 86400;
  return secs;
}

void pause(Session& s, double seconds) {
  double target = secondsClock(s) + seconds;
  while (secondsClock(s) < target) s.io.waiter.sleep(ticks(1));
}

std::string elapsedText(const Session& s) {
  long total = std::lround(secondsClock(s) - s.state.callStartSeconds);
  long hours = total / 3600;
  long minutes = (total - hours * 3600) / 60;
  long secs = total - hours * 3600 - minutes * 60;
  // Keeps the last two digits without a sign, so 5 gives "05" and 100 hours give "00".
  auto two = [](long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02ld", v < 0 ? -v : v);
    std::string t = buf;
    return t.substr(t.size() - 2);
  };
  return two(hours) + "." + two(minutes) + "." + two(secs) + " " + timeOfDayText(s) + " ";
}

std::string timeOfDayText(const Session& s) {
  return timeText(s.io.clock.timeOfDay());
}

std::string todayText(const Session& s) {
  return dateText(s.io.clock.date());
}

}  // namespace zl
