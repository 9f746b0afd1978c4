// Text on the graphics screen: 8x8 glyphs in character cells, and the
// scrolling and blanking of cells that text output needs.
#include <algorithm>
#include <cstring>

#include "console/font8x8.h"
#include "console/graphics.h"
#include "console/pc_colours.h"
#include "console/screen.h"

namespace zl {

namespace {

constexpr int kCellHeight = 8;

}  // namespace

// Tries each value of the mode except `avoid` and keeps the closest; on a tie the lower value
// wins. An `avoid` of -1 excludes nothing.
int Graphics::nearestValue(int colour, int avoid) const {
  Rgb want = pcColourRgb(colour);
  int best = -1, bestDistance = 0;
  for (int v = 0; v < colourCount(); ++v) {
    if (v == avoid) continue;
    int d = colourDistance(want, pcColourRgb(displayColour(v)));
    if (best < 0 || d < bestDistance) {
      best = v;
      bestDistance = d;
    }
  }
  return best;
}

void Graphics::drawChar(int row, int col, std::uint8_t code, int fg, int bg, int columns) {
  if (!drawable() || columns <= 0 || row < 1 || row > ScreenModel::kRows || col < 1 ||
      col > columns)
    return;
  const int cellWidth = width() / columns;
  if (cellWidth == 0) return;
  // Text in a colour different from its background stays visible.
  const int back = nearestValue(bg & 7);
  // Few values may stand for many colours, so the background's value is barred when the two
  // colours differ. Equal colours may share it, which hides the text.
  const int fore = nearestValue(fg & 15, (fg & 15) == (bg & 7) ? -1 : back);
  const Glyph8x8& glyph = glyph8x8(code);
  const int x0 = (col - 1) * cellWidth, y0 = (row - 1) * kCellHeight;
  for (int r = 0; r < kCellHeight; ++r)
    for (int px = 0; px < cellWidth; ++px) {
      // Stretches the glyph's 8 bits over the cell, leftmost bit first: in a 16 wide cell, px = 5
      // tests bit mask 0x20.
      bool set = glyph[r] & (0x80 >> (px * 8 / cellWidth));
      setPixel(x0 + px, y0 + r, set ? fore : back);
    }
}

void Graphics::scrollText(int bg) {
  if (!drawable()) return;
  const std::size_t rowBytes = 640;
  // Source and destination overlap, hence memmove. Pixel rows below the kTextRows text rows stay
  // put.
  std::memmove(pixels_.data(), pixels_.data() + kCellHeight * rowBytes,
               (ScreenModel::kTextRows - 1) * kCellHeight * rowBytes);
  // The move writes pixels_ directly, so the change is counted here.
  ++version_;
  fillRect(0, (ScreenModel::kTextRows - 1) * kCellHeight, width() - 1,
           ScreenModel::kTextRows * kCellHeight - 1, nearestValue(bg & 7));
}

void Graphics::clearCells(int row, int fromCol, int toCol, int columns, int bg) {
  if (!drawable() || columns <= 0 || row < 1 || row > ScreenModel::kRows) return;
  const int cellWidth = width() / columns;
  // Columns are inclusive and count from 1. With 40 columns on a 320 wide screen, cells 3 to 5 of
  // row 2 fill x 16 to 39 and y 8 to 15.
  fromCol = std::max(fromCol, 1);
  toCol = std::min(toCol, columns);
  if (cellWidth == 0 || fromCol > toCol) return;
  fillRect((fromCol - 1) * cellWidth, (row - 1) * kCellHeight, toCol * cellWidth - 1,
           row * kCellHeight - 1, nearestValue(bg & 7));
}

}  // namespace zl
