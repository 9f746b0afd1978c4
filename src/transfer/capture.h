#pragma once
// Receive to file: everything arriving on the line is appended to a file
// until PgDn or Esc (and the framing steps of an XMODEM receive).

#include "session/core/loop_entry.h"

namespace zl {

class Session;

// Starts the receive of captureFile, which the prompt has opened.
Next startReceive(Session& s);
// Ends it: the "Terminated" line, the file closed, the status line redrawn.
Next stopReceive(Session& s);

}  // namespace zl
