#include "console/graphics_render.h"

#include <algorithm>

#include "console/block_picture.h"
#include "console/pc_colours.h"
#include "console/sixel_encoder.h"

namespace zl {

namespace {

constexpr int kDefaultCellWidth = 8;
constexpr int kDefaultCellHeight = 16;

// The picture scaled to the terminal's pixels, in the mode's colour values,
// with the PC colours they show as the palette.
IndexedImage scaledImage(const Graphics& g, int width, int height) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int v = 0; v < g.colourCount(); ++v)
    image.palette.push_back(pcColourRgb(g.displayColour(v)));
  std::vector<int> sourceX(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) sourceX[x] = x * g.width() / width;
  for (int y = 0; y < height; ++y) {
    int sy = y * Graphics::kHeight / height;
    std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) row[x] = g.pixel(sourceX[x], sy);
  }
  return image;
}

}  // namespace

void renderGraphics(const Graphics& g, const GraphicsTarget& t, std::string& out) {
  if (g.mode() == ScreenMode::Text || t.termCols <= 0 || t.termRows <= 0) return;
  if (!t.sixel) {
    renderBlocks(g, t, out);
    return;
  }
  int cellWidth = t.cellPixelWidth > 0 ? t.cellPixelWidth : kDefaultCellWidth;
  int cellHeight = t.cellPixelHeight > 0 ? t.cellPixelHeight : kDefaultCellHeight;
  int rows = t.termRows > 1 ? t.termRows - 1 : 1;
  out += "\x1b[H";
  encodeSixel(scaledImage(g, t.termCols * cellWidth, rows * cellHeight), out);
}

bool detectSixel(std::string_view reply) {
  // CSI is ESC [ or the 8-bit code 0x9B.
  std::size_t at = reply.find("\x1b[?");
  std::size_t start = at == std::string_view::npos ? std::string_view::npos : at + 3;
  if (std::size_t c1 = reply.find("\x9b?"); c1 != std::string_view::npos && c1 < at) start = c1 + 2;
  if (start == std::string_view::npos) return false;
  bool sixel = false, digits = false;
  int param = 0;
  for (std::size_t i = start; i < reply.size(); ++i) {
    char c = reply[i];
    if (c >= '0' && c <= '9') {
      param = std::min(param * 10 + (c - '0'), 100000);
      digits = true;
    } else if (c == ';' || c == 'c') {
      if (digits && param == 4) sixel = true;
      if (c == 'c') return sixel;
      param = 0;
      digits = false;
    } else {
      return false;
    }
  }
  return false;  // no final "c"
}

}  // namespace zl
