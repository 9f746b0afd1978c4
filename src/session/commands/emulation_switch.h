#pragma once
// The switch key (Alt-U): the next emulation in turn, PC, ANSI-BBS, VT102
// and PC again, told on the screen.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next switchEmulation(Session& s);

}  // namespace zl
