#pragma once
// Alt-V: a text file on the screen, a page of 20 screen rows at a time, and
// on the printer too while printer copy is on.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

// The banner and the file prompt; the prompt hands over to the view.
Next viewFileCommand(Session& s);

}  // namespace zl
