#pragma once
// The terminal loop: typed keys go to the line, received text comes to the
// screen. One routine with several entries, driven as a state machine: each
// entry returns where the loop goes on.

#include "session/loop_entry.h"

namespace zl {

class Session;

// Runs the loop from `start` until it reaches an entry outside the loop
// (exit, or start-up again), which it returns.
Next runTerminalLoop(Session& s, Next start);

Next loopTop(Session& s);
Next handleKey(Session& s, const std::string& key);
Next typeText(Session& s, const std::string& text);
Next receiveBurst(Session& s);
Next keyDuringReceive(Session& s);

}  // namespace zl
