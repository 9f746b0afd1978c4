#pragma once
#include <string>

#include "session/loop_entry.h"

namespace zl {

class Session;

// Runs the command of an extended key (NUL + scan code), or sends the string
// of a function key or temporary Alt key.
Next dispatchExtendedKey(Session& s, const std::string& key);

// The string a function key range gives for a scan code, or nullptr when the
// code is in none of the ranges.
const std::string* functionKeyString(Session& s, int scan);

}  // namespace zl
