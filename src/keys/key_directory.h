#pragma once
// Alt-J and Alt-K: the function key directory, a framed window on the right
// half of the screen listing the ten strings of one shift state at a time,
// paged through the four states, where a key's string is revised in the
// table and in the function key file.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next functionKeyDirectory(Session& s);

}  // namespace zl
