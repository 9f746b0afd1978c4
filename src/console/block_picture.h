#pragma once
// The graphics screen as a picture of Unicode block characters.

#include <string>

#include "console/graphics.h"
#include "console/graphics_layout.h"

namespace zl {

// Appends cells `cells` (counted from the terminal's top left corner) of a
// picture in which every cell of the t.termCols x t.termRows terminal shows a
// 2 x 2 block of the scaled picture with a quadrant character (2 x 3 with a
// sextant when t.sextants) in two colours: as background the colour most of
// its pixels have, as foreground the next most frequent, shown in every
// sub-block where it covers at least a quarter of the pixels (so thin lines
// stay visible). A sub-block of neither colour takes the nearer of the two.
// Each row starts with a cursor position; the output ends with SGR 0.
void renderBlocks(const Graphics& g, const GraphicsTarget& t, CellRect cells, std::string& out);

}  // namespace zl
