#pragma once
// What the graphics screen is drawn for: the user's terminal, its size and
// what it can show.

namespace zl {

struct GraphicsTarget {
  int termCols = 80;
  int termRows = 25;
  int cellPixelWidth = 0;  // pixels of a character cell; 0 when unknown (8 x 16)
  int cellPixelHeight = 0;
  bool sixel = false;       // draw a sixel image
  bool truecolour = false;  // 24-bit SGR colours for the block picture, else the 16
  bool sextants = false;    // 2 x 3 blocks (Unicode sextants), else 2 x 2 quadrants
};

}  // namespace zl
