#pragma once
#include <string>

namespace zl {

class Session;

// Seconds since midnight of the start date; a run that passes midnight goes
// on counting (plus one day), past a second midnight it drops back by a day.
double secondsClock(const Session& s);
// Waits until secondsClock() reaches its value at the call plus `seconds`.
void pause(Session& s, double seconds);
// "hh.mm.ss hh:mm:ss " since callStartSeconds, then the time of day.
std::string elapsedText(const Session& s);
// The time of day as hh:mm:ss and the date as mm-dd-yyyy.
std::string timeOfDayText(const Session& s);
std::string todayText(const Session& s);

}  // namespace zl
