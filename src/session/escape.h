#pragma once
// Escape sequences from the line: colours, cursor, clearing, music and the
// identification request.

#include <string>
#include <vector>

namespace zl {

class Session;

enum class EscapeResult { Done, Continue };

// Position 1-18 of `c` in the terminator list, 0 when it is none.
int terminatorPosition(char c);

// Interprets the collected escapeBuffer, which ends in the terminator at
// `position`.
EscapeResult interpretEscape(Session& s, int position);

// What escape interpretation remembers between sequences.
struct EscapeMemory {
  bool musicMode = false;
  std::vector<int> params;  // keeps its values between sequences
  int paramCount = 0;
  int screenModeArgs[4] = {0, 0, 0, 0};
};

// Longest sequence collected before it is shown as text: bounds the memory
// and time a flood of unterminated sequences can take.
inline constexpr std::size_t kMaxEscapeLength = 512;

}  // namespace zl
