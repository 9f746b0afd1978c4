#pragma once
// What the XMODEM receiver and sender share: the Esc check between waits and
// the ten-second cycle timer on the time of day.

namespace zl {

class Session;

// The XMODEM wait limit and statistics count 18.5 ticks to the second; the
// limit is 72 ticks (about 4 s) unless the options or TAB change it.
inline constexpr double kXmodemTicksPerSecond = 18.5;
inline constexpr double kDefaultRxTimeoutTicks = 72;

// Reads a key without waiting into `key`; Esc sets commandKeyPending and
// clears `key`.
void checkEsc(Session& s);
// A cycle starts now (seconds within the hour).
void startCycle(Session& s);
// At least 10 seconds since the cycle started, also across the hour.
bool cycleOver(Session& s);
// The next of at most 20 cycles; after the last, commandKeyPending is set.
void nextCycle(Session& s);
// Waits, doing nothing else, until the cycle is over.
void waitCycleOver(Session& s);

}  // namespace zl
