#pragma once
// Where the graphics screen goes among the terminal's character cells, for
// both forms of picture: which cells it covers and which pixels of the screen
// each of its cell rows and columns shows. Pure arithmetic.

#include <vector>

#include "console/graphics.h"

namespace zl {

struct GraphicsTarget {
  int termCols = 80;
  int termRows = 25;
  int cellPixelWidth = 0;  // pixels of a character cell; 0 when unknown (8 x 16)
  int cellPixelHeight = 0;
  bool sixel = false;       // draw a sixel image
  bool truecolour = false;  // 24-bit SGR colours for the block picture, else the 16
  bool sextants = false;    // 2 x 3 blocks (Unicode sextants), else 2 x 2 quadrants
  // The largest sixel image the terminal shows (its sixel geometry report);
  // 0 when it did not say: then 1000 x 1000, xterm's limit.
  int maxImageWidth = 0;
  int maxImageHeight = 0;
  bool operator==(const GraphicsTarget&) const = default;
};

// Pixels [first, end).
struct Span {
  int first = 0;
  int end = 0;
  bool empty() const { return end <= first; }
  bool operator==(const Span&) const = default;
};

// The pixels of a `total` wide line that part `index` of `parts` equal parts
// covers: at least one, so that parts smaller than a pixel still show one.
Span partPixels(int index, int parts, int total);

// Cells of the picture, counted from its top left corner.
struct CellRect {
  int col = 0;
  int row = 0;
  int cols = 0;
  int rows = 0;
  bool operator==(const CellRect&) const = default;
};

// The picture's place on the terminal and what each of its cells shows.
struct PictureGrid {
  int col = 0;  // terminal cell (from 0) of the picture's top left corner
  int row = 0;
  std::vector<Span> colPixels;  // the screen pixel columns each cell column shows
  std::vector<Span> rowPixels;  // the screen pixel rows each cell row shows
  int cols() const { return static_cast<int>(colPixels.size()); }
  int rows() const { return static_cast<int>(rowPixels.size()); }
};

// The sixel image: as large as fits in the terminal but its last row (an
// image there could make the terminal scroll) and within the largest image
// the terminal shows, in the 4:3 shape of the PC's screen, and centred. It
// starts at the top left corner of a cell.
struct SixelArea {
  int cellWidth = 0;  // pixels of a cell
  int cellHeight = 0;
  int col = 0;  // terminal cell (from 0) of the image's top left corner
  int row = 0;
  int width = 0;  // pixels of the image
  int height = 0;
};
SixelArea sixelArea(const GraphicsTarget& t);

// The grid of the form `t` asks for: the cells the sixel image covers, or all
// the terminal's cells for the block picture.
PictureGrid pictureGrid(const Graphics& g, const GraphicsTarget& t);

}  // namespace zl
