#pragma once
// Alt-R: a new name for a file, refused when a file of that name exists.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

// The banner and the file prompt; the prompt hands over to the rename.
Next renameFileCommand(Session& s);

}  // namespace zl
