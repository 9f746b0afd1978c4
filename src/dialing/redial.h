#pragma once
// Alt-Q: redials the last number dialed, pass after pass, until the modem
// reports a connection or the user stops it.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next redial(Session& s);

}  // namespace zl
