#pragma once
#include "session/core/loop_entry.h"

namespace zl {

class Session;

// Home: the command summary box at column 35, over whatever is on the screen.
Next commandSummary(Session& s);

}  // namespace zl
