#pragma once
// Transmit a file: plain text, binary or paced, one 128-byte record at a
// time between passes of the terminal loop; XMODEM hands over to its sender.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

// Starts the transmit of transmitFile, which the prompt has opened.
Next startTransmit(Session& s);
// Sends records until a key is pressed or the file ends; the terminal loop
// calls it at every pass while a text or binary transmit is active.
Next nextRecord(Session& s);
// Esc or PgUp: ends the transmit with its "Terminated" line.
Next stopTransmit(Session& s);
// The whole file has gone: its "End Of File" line.
Next endOfFile(Session& s);

}  // namespace zl
