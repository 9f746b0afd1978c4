#pragma once
// The file commands read their file on channel 3, which a transmit in
// progress also uses. When a failure sends the program elsewhere (a resume
// that travels to the loop driver), channel 3 gets its normal use back
// first, so that such a transmit goes on with its own file.

#include "session/core/loop_entry.h"

namespace zl {

class Session;

using FileSteps = Next (*)(Session&);

// Runs `steps`; a resume that leaves them restores channel 3 and the status
// line, then goes on to the loop driver.
Next keepingChannel3(Session& s, FileSteps steps);

// The same as the function the file prompt hands over to.
template <FileSteps steps>
Next keepingChannel3(Session& s) {
  return keepingChannel3(s, steps);
}

}  // namespace zl
