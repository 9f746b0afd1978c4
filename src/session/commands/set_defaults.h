#pragma once
// Alt-F: the 29 settings on one screen, new values typed one after the
// other, applied for this run or also written to the settings file.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next setNewDefaults(Session& s);

}  // namespace zl
