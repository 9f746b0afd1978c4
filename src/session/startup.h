#pragma once
#include "session/core/loop_entry.h"

namespace zl {

class Session;

enum class StartStep {
  Begin,     // from the first step
  Settings,  // again from reading the settings file
  Keys,      // again from loading the function keys
};

// Brings the program from `from` to the first pass of the terminal loop.
Next startUp(Session& s, StartStep from);

// Start-up, the terminal loop and the returns to start-up, until the exit
// command ends the program.
void runProgram(Session& s);

}  // namespace zl
