#include "console/graphics_render.h"

#include <algorithm>
#include <optional>

#include "console/block_picture.h"
#include "console/pc_colours.h"
#include "console/sixel_encoder.h"

namespace zl {

namespace {

constexpr int kDefaultCellWidth = 8;
constexpr int kDefaultCellHeight = 16;
constexpr long long kMaxImageSide = 4096;  // a bound on memory and output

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

// The parameters of a reply "Ps ; Ps ... c" after its CSI ?: whether one is
// 4; empty when the text is not such a reply.
std::optional<bool> attributesListFour(std::string_view rest) {
  bool four = false, digits = false;
  int param = 0;
  for (char c : rest) {
    if (c >= '0' && c <= '9') {
      param = std::min(param * 10 + (c - '0'), 100000);
      digits = true;
    } else if (c == ';' || c == 'c') {
      four = four || (digits && param == 4);
      if (c == 'c') return four;
      param = 0;
      digits = false;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;  // no final "c"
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
  auto side = [](int cells, int cellPixels) {
    return static_cast<int>(std::min(kMaxImageSide, static_cast<long long>(cells) * cellPixels));
  };
  out += "\x1b[H";
  encodeSixel(scaledImage(g, side(t.termCols, cellWidth), side(rows, cellHeight)), out);
}

bool detectSixel(std::string_view reply) {
  // CSI is ESC [ or the 8-bit code 0x9B; other replies may come first.
  for (std::size_t i = 0; i < reply.size(); ++i) {
    std::size_t introducer = reply.compare(i, 3, "\x1b[?") == 0  ? 3
                             : reply.compare(i, 2, "\x9b?") == 0 ? 2
                                                                 : 0;
    if (introducer == 0) continue;
    if (std::optional<bool> four = attributesListFour(reply.substr(i + introducer))) return *four;
  }
  return false;
}

}  // namespace zl
