#pragma once
// The line editor of every prompt: reads keys until Enter and echoes them,
// control codes made visible. The dial and revise prompts take a one-letter
// command key at once while nothing has been typed.

#include <string>

namespace zl {

class Session;

enum class EditMode {
  Plain,   // text up to Enter
  Dial,    // the dial prompt: R F B X M at once, digits and a sign typed
  Revise,  // the revise prompt: M + - C X at once, digits typed
};

// Returns the typed text (also left in inputLine). `maxLen` 0 means 255.
// `initial` is text already shown that the editing continues.
std::string editLine(Session& s, int maxLen, EditMode mode, std::string initial = {});

}  // namespace zl
