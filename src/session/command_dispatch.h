#pragma once
#include "console/keys.h"
#include "session/core/loop_entry.h"

namespace zl {

class Session;

// Runs the command of an extended key, or sends the string of a function key
// or temporary Alt key.
Next dispatchExtendedKey(Session& s, const Key& key);

}  // namespace zl
