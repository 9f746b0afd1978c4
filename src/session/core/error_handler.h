#pragma once
// The one handler of platform failures: the error decision for the failure
// and the moment, carried out by act().
//
// A call site reads the resume in one way: resumeHere() where the failing
// step takes some resumes itself (the location table says which), and
// resumeInLoop() where it takes none. Every other resume travels to the loop
// driver as ResumeAt.

#include "platform/platform_error.h"
#include "session/core/error_decision.h"
#include "session/core/error_location.h"

namespace zl {

class Session;

// Carries a resume that the failing step does not take out to the loop
// driver (resumeLoop()).
struct ResumeAt {
  Resume where;
};

// The facts of the session that the decision needs.
ErrorFacts errorFacts(const Session& s);

// Decides and acts; returns any resume. Cases that end the program throw
// ProgramExit.
Resume handleError(Session& s, const PlatformError& e, Location where);

// Returns one of the location's own resumes; any other is thrown as ResumeAt.
Resume resumeHere(Session& s, const PlatformError& e, Location where);

// For a step that takes no resume itself: the resume is thrown as ResumeAt.
[[noreturn]] void resumeInLoop(Session& s, const PlatformError& e, Location where);

}  // namespace zl
