#pragma once
// The one place where what the ANSI-BBS and VT102 interpreters ask for
// happens: the actions carried out on the VT screen and the session, in
// order.

#include <vector>

#include "session/remote/screen_action.h"

namespace zl {

class Session;

void carryOut(Session& s, VtScreen& screen, const std::vector<term::Action>& actions);

}  // namespace zl
