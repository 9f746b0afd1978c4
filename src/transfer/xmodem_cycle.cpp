#include "transfer/xmodem_cycle.h"

#include "session/core/session.h"

namespace zl {

namespace {

constexpr int kCycleSeconds = 10;
constexpr int kLastCycle = 19;

int secondsInHour(Session& s) {
  TimeOfDay t = s.io.clock.timeOfDay();
  return t.minute * 60 + t.second;
}

}  // namespace

void checkEsc(Session& s) {
  s.state.key = s.con.readKey();
  if (s.state.key == '\x1b') {
    s.state.commandKeyPending = true;
    s.state.key = {};
  }
}

void startCycle(Session& s) {
  s.state.cycleStart = secondsInHour(s);
}

bool cycleOver(Session& s) {
  int passed = ((secondsInHour(s) - s.state.cycleStart) % 3600 + 3600) % 3600;
  return passed >= kCycleSeconds;
}

void nextCycle(Session& s) {
  if (s.state.nakCycles < kLastCycle) {
    startCycle(s);
    ++s.state.nakCycles;
  } else {
    s.state.commandKeyPending = true;
  }
}

void waitCycleOver(Session& s) {
  while (!cycleOver(s)) s.io.waiter.waitInput(ticks(1), 0);
}

}  // namespace zl
