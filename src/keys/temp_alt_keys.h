#pragma once
// The ten temporary strings of Alt-1 to Alt-0, kept while the program runs.
// Shift-Tab edits one of them on row 25 while the terminal keeps receiving:
// when characters arrive the editor lets the terminal loop handle them, and
// the loop hands the keys back at the end of the burst. Alt-A shows all ten.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

// Shift-Tab.
Next setTempAltKey(Session& s);
// The terminal loop at the end of a burst while the editor is active.
Next resumeTempAltKeyEdit(Session& s);
// Alt-A.
Next showTempAltKeys(Session& s);

}  // namespace zl
