#pragma once
// The terminal loop: typed keys go to the line, received text comes to the
// screen. One routine with several entries, driven as a state machine: each
// entry returns where the loop goes on.

#include "session/core/loop_entry.h"

namespace zl {

class Session;
class RemoteParser;

// Runs the loop from `start` until it reaches an entry outside the loop
// (exit, or start-up again), which it returns. The interpreter of the
// remote's bytes is the loop's own: what it holds of an unfinished sequence
// lasts as long as the run.
Next runTerminalLoop(Session& s, Next start);

Next loopTop(Session& s);
Next handleKey(Session& s, const Key& key);
Next typeText(Session& s, const std::string& text);
Next receiveBurst(Session& s, RemoteParser& remote);

}  // namespace zl
