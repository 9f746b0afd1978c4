#pragma once
// The terminal loop: typed keys go to the line, received text comes to the
// screen. One routine with several entries, driven as a state machine: each
// entry returns where the loop goes on (a Next), and run() carries it out.

#include "session/core/loop_entry.h"
#include "transfer/transmit.h"

namespace zl {

class Session;
class Emulations;

class TerminalLoop {
 public:
  explicit TerminalLoop(Session& s) : s_(s) {}

  // Runs the loop from `start` until it reaches an entry outside the loop
  // (exit, or start-up again), which it returns. The interpreters of the
  // remote's bytes (one an emulation) are the run's own: what they hold of
  // an unfinished sequence lasts as long as the run. The transmit in progress is the loop's: it
  // goes on after a return to start-up.
  Next run(Next start);

 private:
  Next step(Emulations& remote, const Next& next);
  Next loopTop();
  Next handleKey(const Key& key);
  Next typeText(const std::string& text);
  // Typed text as it is echoed (CP437) and as the line receives it; a
  // character CP437 lacks is echoed as `shown`, and printed as `text`.
  Next sendTyped(const std::string& text, const std::string& bytes, char32_t shown = 0);
  Next receiveBurst(Emulations& remote);
  // Tells on the status line, once, that the line takes no more and what
  // waits for it, and takes the line back when it frees.
  void tellLineFull(bool waiting);

  Session& s_;
  Transmitter transmitter_;
  bool lineWasGone_ = false;  // the serial device had gone at the last loop top
  bool toldLineFull_ = false;
};

}  // namespace zl
