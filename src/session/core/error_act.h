#pragma once
// Carries out an error decision: the log entry, then the effects in order,
// then the end of the program or the resume.

#include "session/core/error_decision.h"

namespace zl {

class Session;

// Never lets a second failure escape: an effect that fails is left out, and
// while act() waits the serial line is not served (the failure may be the
// line's own). Ending the program throws ProgramExit.
Resume act(Session& s, const ErrorDecision& d);

// Appends the two-line entry for a failure to the error log; a failure of
// the log itself is ignored.
void writeErrorLog(Session& s, ErrorCode code, Location where);

}  // namespace zl
