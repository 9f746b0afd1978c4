#pragma once
// Escape sequences from the line: colours, cursor, clearing, music, screen
// mode and the identification request. A complete sequence, from its ESC (or
// "^") to its final character, is turned into actions.

#include <string_view>
#include <vector>

#include "session/remote/remote_action.h"

namespace zl {

// What escape interpretation remembers from one sequence to the next.
struct EscapeMemory {
  bool musicMode = false;   // after ESC [MB, until the code that ends the music
  std::vector<int> params;  // keeps its values between sequences
  int paramCount = 0;
  int screenModeArgs[4] = {0, 0, 0, 0};  // mode, colour switch, active page, visual page
};

enum class EscapeEnd {
  Done,            // the sequence is over
  Continue,        // more of it is to come
  CursorOperands,  // ESC Y: the next two bytes on the line are its row and column
};

// True for a character that may end a sequence.
bool isEscapeFinal(char c);

// Interprets `seq`, collected from its ESC or "^" up to the final character
// just received, and appends what it asks for to `out`.
EscapeEnd interpretEscape(EscapeMemory& m, std::string_view seq, std::vector<remote::Action>& out);

// The actions of ESC Y with its two operands (codes of row and column + 31).
void cursorOperands(char rowCode, char colCode, std::vector<remote::Action>& out);

}  // namespace zl
