#pragma once
// Shows the graphics screen in the user's terminal.
//
// The choice of form is automatic: at start the back end asks the terminal
// for its Primary Device Attributes (CSI c) and hands the reply to
// detectSixel(). A terminal that lists attribute 4 (sixel graphics) gets the
// pixels as a sixel image, sized within the largest image it reports it can
// show (sixelGeometry()); any other terminal, or one that does not answer,
// gets a picture of block characters in which every character cell shows a
// 2 x 2 (or 2 x 3) block of the scaled picture in the two colours that fit it
// best. Where the picture goes is in console/graphics_layout.h.

#include <optional>
#include <string>
#include <string_view>

#include "console/graphics.h"
#include "console/graphics_layout.h"

namespace zl {

// Appends the terminal output that shows the whole graphics screen; nothing
// in text mode. Blocks fill all termRows rows and end with SGR 0; a sixel
// image takes its place by sixelArea() and leaves the cells around it as
// they are.
void renderGraphics(const Graphics& g, const GraphicsTarget& t, std::string& out);

// Appends the output that shows cells `cells` of `grid` (pictureGrid(g, t)),
// each started with a cursor position; what is shown elsewhere stays.
void renderGraphicsCells(const Graphics& g, const GraphicsTarget& t, const PictureGrid& grid,
                         CellRect cells, std::string& out);

// True when a Primary Device Attributes reply (CSI ? Ps ; ... c) lists 4.
bool detectSixel(std::string_view da1Response);

// The query for the sixel geometry that the terminal shows now (xterm's
// XTSMGRAPHICS; xterm answers only the form with a value parameter).
inline constexpr std::string_view kSixelGeometryQuery = "\x1b[?2;1;0S";

struct ImageSize {
  int width = 0;
  int height = 0;
  bool operator==(const ImageSize&) const = default;
};

// The size in a successful reply to kSixelGeometryQuery (CSI ? 2 ; 0 ; width
// ; height S); empty for any other text.
std::optional<ImageSize> sixelGeometry(std::string_view reply);

}  // namespace zl
