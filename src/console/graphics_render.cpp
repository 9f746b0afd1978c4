/*
 * Turns the graphics screen into terminal output appended to a string, as a sixel image or as
 * blocks by the target's sixel flag, and reads the terminal's replies about sixel support and
 * image size. A full redraw is a partial one over the whole cell grid, so both share one path. For
 * sixel, a cell rectangle becomes a pixel rectangle of the scaled image, sampled from the screen
 * and encoded after a cursor move. Both reply readers get their numbers from one scanner.
 */
#include "console/graphics_render.h"

#include <algorithm>
#include <vector>

#include "console/block_picture.h"
#include "console/pc_colours.h"
#include "console/sixel_encoder.h"

namespace zl {

namespace {

// Pixels [x0, x1) x [y0, y1) of the picture scaled to the image of `a`, in
// the mode's colour values, with the PC colours they show as the palette.
IndexedImage scaledPart(const Graphics& g, const SixelArea& a, int x0, int y0, int x1, int y1) {
  IndexedImage image;
  image.width = x1 - x0;
  image.height = y1 - y0;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int v = 0; v < g.colourCount(); ++v)
    image.palette.push_back(pcColourRgb(g.displayColour(v)));
  std::vector<int> sourceX(static_cast<std::size_t>(image.width));
  // `x` counts from the left edge of the whole image, not of this part, so a partial redraw picks
  // the same source pixels as a full one. With a 320 wide screen and a 960 wide image, x = 5 reads
  // column 1.
  for (int x = x0; x < x1; ++x) sourceX[x - x0] = x * g.width() / a.width;
  std::uint8_t* out = image.pixels.data();
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = g.row(y * Graphics::kHeight / a.height);
    for (int sx : sourceX) *out++ = row[sx];
  }
  return image;
}

void renderSixelCells(const Graphics& g, const GraphicsTarget& t, const PictureGrid& grid,
                      CellRect cells, std::string& out) {
  const SixelArea a = sixelArea(t);
  // The image may end inside its last cell, so the part is cut at the image's edge: with 8 pixel
  // cells and a 100 wide image, cell 12 covers pixels 96 to 99.
  int x0 = cells.col * a.cellWidth, x1 = std::min((cells.col + cells.cols) * a.cellWidth, a.width);
  int y0 = cells.row * a.cellHeight,
      y1 = std::min((cells.row + cells.rows) * a.cellHeight, a.height);
  if (x0 >= x1 || y0 >= y1) return;
  // Grid and cells count from 0, the terminal's cursor position from 1.
  out += "\x1b[" + std::to_string(grid.row + cells.row + 1) + ';' +
         std::to_string(grid.col + cells.col + 1) + 'H';
  encodeSixel(scaledPart(g, a, x0, y0, x1, y1), out);
}

// The parameters of the first reply "CSI ? Ps ; ... `final`" in the text (CSI
// is ESC [ or the 8-bit code 0x9B; other replies may come first).
std::optional<std::vector<int>> privateReply(std::string_view text, char final) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t introducer = text.compare(i, 3, "\x1b[?") == 0  ? 3
                             : text.compare(i, 2, "\x9b?") == 0 ? 2
                                                                : 0;
    if (introducer == 0) continue;
    std::vector<int> params{0};
    bool digits = false;
    for (std::size_t j = i + introducer; j < text.size(); ++j) {
      char c = text[j];
      if (c >= '0' && c <= '9') {
        // The cap keeps a long run of digits from overflowing the int.
        params.back() = std::min(params.back() * 10 + (c - '0'), 100000);
        digits = true;
      } else if (c == ';') {
        params.push_back(0);
      } else {
        // Another final byte ends only this attempt; the outer loop goes on and can still find a
        // later reply. One cut off by the end of the text gives nothing.
        if (c == final && digits) return params;
        break;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

void renderGraphics(const Graphics& g, const GraphicsTarget& t, std::string& out) {
  if (g.mode() == ScreenMode::Text) return;
  PictureGrid grid = pictureGrid(g, t);
  renderGraphicsCells(g, t, grid, {0, 0, grid.cols(), grid.rows()}, out);
}

void renderGraphicsCells(const Graphics& g, const GraphicsTarget& t, const PictureGrid& grid,
                         CellRect cells, std::string& out) {
  if (g.mode() == ScreenMode::Text || cells.cols <= 0 || cells.rows <= 0) return;
  if (t.sixel)
    renderSixelCells(g, t, grid, cells, out);
  else
    renderBlocks(g, t, cells, out);
}

bool detectSixel(std::string_view reply) {
  std::optional<std::vector<int>> params = privateReply(reply, 'c');
  return params && std::find(params->begin(), params->end(), 4) != params->end();
}

std::optional<ImageSize> sixelGeometry(std::string_view reply) {
  std::optional<std::vector<int>> p = privateReply(reply, 'S');
  if (!p || p->size() != 4 || (*p)[0] != 2 || (*p)[1] != 0 || (*p)[2] <= 0 || (*p)[3] <= 0)
    return std::nullopt;
  return ImageSize{(*p)[2], (*p)[3]};
}

}  // namespace zl
