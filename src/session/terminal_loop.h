#pragma once
// The terminal loop: typed keys go to the line, received text comes to the
// screen. One routine with several entries, driven as a state machine: each
// entry returns where the loop goes on.

#include <string_view>

#include "session/loop_entry.h"

namespace zl {

class Session;
class Emulations;

// Runs the loop from `start` until it reaches an entry outside the loop
// (exit, or start-up again), which it returns. The interpreter of the
// remote's bytes is the loop's own: what it holds of an unfinished sequence
// lasts as long as the run.
Next runTerminalLoop(Session& s, Next start);

Next loopTop(Session& s);
Next handleKey(Session& s, const std::string& key);
Next typeText(Session& s, const std::string& text);
// A key's own bytes (a cursor key's sequence) straight to the line: no echo
// and no count for the width alarm.
Next sendKey(Session& s, std::string_view bytes);
Next receiveBurst(Session& s, Emulations& remote);
Next keyDuringReceive(Session& s);

}  // namespace zl
