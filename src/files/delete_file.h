#pragma once
// Alt-Y: the first five lines of a file, a question, and the file deleted
// when the answer is Y.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

// The banner and the file prompt; the prompt hands over to the delete.
Next deleteFileCommand(Session& s);

}  // namespace zl
