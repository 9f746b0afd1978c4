#pragma once
// The one place where what the remote's bytes ask for happens: the actions of
// the parser carried out on the session, in order.

#include <vector>

#include "session/remote/remote_action.h"

namespace zl {

class Session;

void carryOut(Session& s, const std::vector<remote::Action>& actions);

}  // namespace zl
