#pragma once
// The line editor of every prompt: reads keys until Enter and echoes them,
// control codes made visible. The dial and revise prompts take a one-letter
// command key at once while nothing has been typed.

#include <string>

namespace zl {

class Session;

inline constexpr int kEditPlain = 0;
inline constexpr int kEditDial = 10;
inline constexpr int kEditRevise = 5;

// Returns the typed text (also left in inputLine). `maxLen` 0 means 255.
// `initial` is text already shown that the editing continues.
std::string editLine(Session& s, int maxLen, int mode, std::string initial = {});

}  // namespace zl
