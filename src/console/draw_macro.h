#pragma once
// The turtle-drawing macro language of BASIC's DRAW statement.
//
//   U D L R E F G H [n]  move n units (default 1): up, down, left, right and
//                        the diagonals up-right, down-right, down-left, up-left
//   M x,y                move to (x, y); with a sign before x ("M+5,-3") a
//                        move relative to the pen
//   B, N                 prefix of the next move: move without drawing; draw
//                        and come back
//   A n, TA n            angle: n * 90 degrees (n 0-3), or n degrees (-360..360)
//   C n                  colour
//   S n                  scale, in quarters of a pixel per unit (1-255, default 4)
//   P fill,border        PAINT at the pen
//   X                    run a string variable: there are none, skipped to ";"
//
// Blanks and ";" are ignored; an unknown or malformed command, and a
// parameter given as "=variable;", are skipped. The pen is the last point
// referenced of the graphics screen; angle, colour and scale last until the
// next mode change.
//
// Units are pixels. Moves are turned in the screen's own 4:3 geometry: a
// vertical distance turned to horizontal becomes longer by the pixel shape
// (6/5 in mode 1, 12/5 in mode 2), a horizontal one turned to vertical
// shorter, so a figure turned by A1 keeps its proportions on the screen. An
// unturned move is not corrected.

#include <string_view>

#include "console/graphics.h"

namespace zl {

void runDrawMacro(Graphics& g, std::string_view text);

}  // namespace zl
