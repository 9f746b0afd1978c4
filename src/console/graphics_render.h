#pragma once
// Shows the graphics screen in the user's terminal.
//
// The choice of form is automatic: at start the back end asks the terminal
// for its Primary Device Attributes (CSI c) and hands the reply to
// detectSixel(). A terminal that lists attribute 4 (sixel graphics) gets the
// pixels as a sixel image; any other terminal, or one that does not answer,
// gets a picture of block characters in which every character cell shows a
// 2 x 2 (or 2 x 3) block of the scaled picture in the two colours that fit it
// best.

#include <string>
#include <string_view>

#include "console/graphics.h"
#include "console/graphics_target.h"

namespace zl {

// Appends the terminal output that shows the whole graphics screen, starting
// from the home position; nothing in text mode. Blocks fill all termRows rows
// and end with SGR 0. A sixel image covers termCols x (termRows - 1) cells:
// the last row stays free, so the image never makes the terminal scroll
// (terminals differ in where they leave the cursor after an image).
void renderGraphics(const Graphics& g, const GraphicsTarget& t, std::string& out);

// True when a Primary Device Attributes reply (CSI ? Ps ; ... c) lists 4.
bool detectSixel(std::string_view da1Response);

}  // namespace zl
