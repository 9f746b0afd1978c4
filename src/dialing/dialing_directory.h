#pragma once
// Alt-D: the dialing directory. Dials an entry with its line settings, or a
// number typed by hand, pages, and opens the directory editor.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

Next dialingDirectory(Session& s);

}  // namespace zl
