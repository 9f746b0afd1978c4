#pragma once
#include <string>

#include "session/core/loop_entry.h"

namespace zl {

class Session;

// Runs the command of an extended key (NUL + scan code), or sends the string
// of a function key or temporary Alt key.
Next dispatchExtendedKey(Session& s, const std::string& key);

}  // namespace zl
