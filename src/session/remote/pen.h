#pragma once
// Character attributes as SGR sets them in the ANSI-BBS and VT102
// emulations, and the PC attribute that shows them: 16 foreground and 8
// background colours, so bold is the bright form of the colour, and the
// 256 colours and true colour of xterm become the nearest PC colour.

#include <cstdint>

#include "session/remote/sequence_reader.h"

namespace zl {

struct Pen {
  int fg = 7;  // PC colours: 0-15
  int bg = 0;  // 0-7
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool conceal = false;

  // What text is drawn in.
  std::uint8_t drawAttr() const;
  // What erased cells take: the background, never reversed.
  std::uint8_t eraseAttr() const;
};

// Applies the numbers of an SGR sequence (final "m") in order.
void applySgr(Pen& pen, const ControlSequence& seq);

// The PC colour nearest to an xterm colour number (0-255).
int pcColourOf256(int index);
// The PC colour nearest to a true colour, among the first `colours` (16 for
// text, 8 for a background).
int nearestPcColour(int r, int g, int b, int colours);

}  // namespace zl
