#pragma once
// The graphics screen as a picture of Unicode block characters.

#include <string>

#include "console/graphics.h"
#include "console/graphics_render.h"

namespace zl {

// Every cell of the t.termCols x t.termRows terminal shows a 2 x 2 block of
// the scaled picture with a quadrant character (2 x 3 with a sextant when
// t.sextants): the two colours most of its pixels have, each sub-block in the
// one of them that fits it best.
void renderBlocks(const Graphics& g, const GraphicsTarget& t, std::string& out);

}  // namespace zl
