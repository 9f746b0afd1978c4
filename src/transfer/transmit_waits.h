#pragma once
// The waits of a text transmit: the remote's XOFF and XON between records,
// and the pacing after each line of a paced send.

namespace zl {

class Session;

// Reads what the remote sent; after an XOFF holds the send until XON comes
// or Alt-O is pressed. Everything else received is discarded.
void flowCheck(Session& s);

// A key read into `key` that interrupts a paced line: Esc or an extended
// key sets commandKeyPending. Returns whether it did.
bool keyCheck(Session& s);

// After a line of a paced send: the pause of =Pn, or the wait for the
// prompt text (or a blank typed by the user). Returns true when the key
// check interrupted it.
bool pacingWait(Session& s);

}  // namespace zl
