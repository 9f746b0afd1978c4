#pragma once
// Alt-Z: the minutes since the current call began, in a small framed window
// at the top right of the terminal screen.

#include <string_view>

#include "platform/clock.h"
#include "session/core/loop_entry.h"

namespace zl {

class Session;

// Whole minutes from `callStartTime` (hh:mm:ss; "--" before any call) to
// `now`, seconds left out; a call that passed midnight counts on.
int callMinutes(std::string_view callStartTime, const TimeOfDay& now);

Next elapsedTime(Session& s);

}  // namespace zl
