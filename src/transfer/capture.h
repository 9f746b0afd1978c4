#pragma once
// Receive to file: everything arriving on the line is appended to a file
// until PgDn or Esc (and the framing steps of an XMODEM receive).

#include "session/loop_entry.h"

namespace zl {

class Session;

// Starts the receive of captureFile, which the prompt has opened.
Next startReceive(Session& s);
// Ends it: the "Terminated" line, the file closed, the status line redrawn.
Next stopReceive(Session& s);
// Closes channel 4 and, while a capture runs, opens the file again for
// appending, so that everything captured so far is on disk.
void reopenCapture(Session& s);

}  // namespace zl
