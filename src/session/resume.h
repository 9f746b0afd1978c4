#pragma once
// The loop driver's half of a failure: where the program goes on for a
// resume that travelled out of the failing step.

#include "session/core/error_location.h"
#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next resumeLoop(Session& s, Resume where);

}  // namespace zl
