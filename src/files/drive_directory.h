#pragma once
// Alt-G and Alt-L: a new current drive and directory, where files named
// without a path are found from then on.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next driveDirectoryCommand(Session& s);

}  // namespace zl
