#pragma once
// The line parameters menu (Alt-P) and the display of the settings in force.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

// Prints the line settings in force at the cursor.
void showCommSettings(Session& s);
// Alt-P.
Next commParamsMenu(Session& s);
// The menu entered from the transfer prompt (no signal, no clearing, no title).
Next commParamsFromPrompt(Session& s);

}  // namespace zl
