#pragma once
#include "session/core/loop_entry.h"

namespace zl {

class Session;

// Alt-H: hangs up a Hayes modem and checks its answer.
Next hangup(Session& s);
// Ctrl-End: about 0.2 s of break on the line.
Next sustainedBreak(Session& s);

}  // namespace zl
