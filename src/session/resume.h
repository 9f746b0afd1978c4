#pragma once
#include "session/error_handler.h"
#include "session/loop_entry.h"

namespace zl {

// Where the terminal loop goes on after the error handler decided `where`
// for a failure that reached the loop.
Next resumeLoop(Session& s, Resume where);

}  // namespace zl
