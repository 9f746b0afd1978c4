/*
 * Works out which pixels of the graphics screen each terminal cell shows. With sixels, sixelArea()
 * fits a 4:3 image into the terminal and centres it, and pictureGrid() cuts that image into cells;
 * otherwise the cells are divided into block parts that cover the whole terminal. Spans are
 * half-open, from first up to but not including end.
 */
#include "console/graphics_layout.h"

#include <algorithm>

namespace zl {

namespace {

constexpr int kDefaultCellWidth = 8;
constexpr int kDefaultCellHeight = 16;
constexpr long long kDefaultMaxImageSide = 1000;  // xterm's maxGraphicSize
constexpr long long kMaxImageSide = 4096;         // a bound on memory and output
// The shape in which a PC monitor shows the screen, whatever its mode.
constexpr long long kShapeWidth = 4, kShapeHeight = 3;

// A limit of 0 or less counts as not reported and gives the default.
long long imageLimit(int reported) {
  return reported > 0 ? std::min<long long>(reported, kMaxImageSide) : kDefaultMaxImageSide;
}

// The screen pixels that image pixels [first, end) show: image pixel i shows
// screen pixel i * screen / image.
Span shownPixels(int first, int end, int image, int screen) {
  // Taking the last image pixel and adding 1 keeps a span from being empty when the image is
  // enlarged. Neighbours may then share a pixel: with 960 image pixels for 320, cells of 8 show
  // [0, 3) and [2, 6).
  return {static_cast<int>(static_cast<long long>(first) * screen / image),
          static_cast<int>(static_cast<long long>(end - 1) * screen / image + 1)};
}

std::vector<Span> cellPixels(int imagePixels, int cellPixels, int screenPixels) {
  std::vector<Span> spans;
  // The last cell may be only partly covered by the image, so its end is cut to the image's.
  for (int p = 0; p < imagePixels; p += cellPixels)
    spans.push_back(
        shownPixels(p, std::min(p + cellPixels, imagePixels), imagePixels, screenPixels));
  return spans;
}

// Cell i of `cells` covers parts i * perCell .. i * perCell + perCell - 1.
std::vector<Span> blockPixels(int cells, int perCell, int screenPixels) {
  std::vector<Span> spans;
  for (int i = 0; i < cells; ++i)
    spans.push_back({partPixels(i * perCell, cells * perCell, screenPixels).first,
                     partPixels(i * perCell + perCell - 1, cells * perCell, screenPixels).end});
  return spans;
}

}  // namespace

Span partPixels(int index, int parts, int total) {
  // With more parts than pixels some would come out empty: part 0 of 400 over 320 pixels is [0,
  // 0), widened to [0, 1). `parts` must not be 0.
  int first = static_cast<int>(static_cast<long long>(index) * total / parts);
  int end = static_cast<int>(static_cast<long long>(index + 1) * total / parts);
  return {first, std::max(first + 1, end)};
}

SixelArea sixelArea(const GraphicsTarget& t) {
  SixelArea a;
  a.cellWidth = t.cellPixelWidth > 0 ? t.cellPixelWidth : kDefaultCellWidth;
  a.cellHeight = t.cellPixelHeight > 0 ? t.cellPixelHeight : kDefaultCellHeight;
  const long long roomWidth = static_cast<long long>(std::max(t.termCols, 0)) * a.cellWidth;
  // One terminal row is kept out of the image's room, unless there is only one.
  const long long roomHeight = static_cast<long long>(std::max(t.termRows - 1, 1)) * a.cellHeight;
  long long width = std::min(roomWidth, imageLimit(t.maxImageWidth));
  long long height = std::min(roomHeight, imageLimit(t.maxImageHeight));
  // Shortens whichever side is too long for 4:3. For 80 x 25 cells of 8 x 16 the room is 640 x
  // 384; 1920 > 1536, so the width becomes 512, and the image starts at column (640 - 512) / 2 / 8
  // = 8.
  if (width * kShapeHeight <= height * kShapeWidth)
    height = width * kShapeHeight / kShapeWidth;
  else
    width = height * kShapeWidth / kShapeHeight;
  a.width = static_cast<int>(width);
  a.height = static_cast<int>(height);
  a.col = static_cast<int>((roomWidth - width) / 2 / a.cellWidth);
  a.row = static_cast<int>((roomHeight - height) / 2 / a.cellHeight);
  return a;
}

PictureGrid pictureGrid(const Graphics& g, const GraphicsTarget& t) {
  PictureGrid grid;
  if (t.termCols <= 0 || t.termRows <= 0) return grid;
  if (!t.sixel) {
    grid.colPixels = blockPixels(t.termCols, 2, g.width());
    grid.rowPixels = blockPixels(t.termRows, t.sextants ? 3 : 2, Graphics::kHeight);
    return grid;
  }
  SixelArea a = sixelArea(t);
  // A tiny limit can round a side down to nothing: a width of 1 gives a height of 1 * 3 / 4 = 0,
  // and the grid stays empty.
  if (a.width <= 0 || a.height <= 0) return grid;
  grid.col = a.col;
  grid.row = a.row;
  grid.colPixels = cellPixels(a.width, a.cellWidth, g.width());
  grid.rowPixels = cellPixels(a.height, a.cellHeight, Graphics::kHeight);
  return grid;
}

}  // namespace zl
