#pragma once
// The waits of a text transmit: the remote's XOFF and XON between records,
// and the pacing after each line of a paced send.

#include <optional>

#include "console/keys.h"

namespace zl {

class Session;

// The remote's flow control between the records of a transmit.
class RemoteFlow {
 public:
  // Reads what the remote sent; after an XOFF holds the send until XON comes
  // or Alt-O is pressed. Everything else received is discarded. An XOFF not
  // yet released by XON stays in force for the next check.
  void check(Session& s);

 private:
  bool held_ = false;
};

// Esc or an extended key: a command key, which interrupts a paced send.
bool interruptsPacing(const Key& key);

// After a line of a paced send: the pause of =Pn, or the wait for the
// prompt text (or a blank typed by the user). Returns the key that
// interrupted it, if one did; other keys are dropped.
std::optional<Key> pacingWait(Session& s);

}  // namespace zl
