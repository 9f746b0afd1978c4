/*
 * Keeps the state of the pixel screen and carries out its simple drawing operations. Points and
 * filled boxes end in setPixel(), which clips, masks the colour and raises version_ only on a real
 * change. The drawing operations move the last point first, even when nothing is then drawn.
 */
#include "console/graphics.h"

#include <algorithm>
#include <array>

namespace zl {

namespace {

// PC colours of values 1-3 in mode 1: palette 0, palette 1, and the palette
// the adapter shows with the colour burst off.
constexpr std::array<std::array<int, 3>, 3> kPalettes = {{{2, 4, 6}, {3, 5, 7}, {3, 4, 7}}};

}  // namespace

void Graphics::setMode(ScreenMode mode, int colourSwitch) {
  // The mode must be set before clear(), which takes the centre and the colour mask from it.
  mode_ = mode;
  burstOff_ = mode == ScreenMode::Colour320 && colourSwitch != 0;
  background_ = 0;
  palette_ = 1;
  turtle_ = TurtleState{};
  clear(0);
}

double Graphics::defaultAspect() const {
  return mode_ == ScreenMode::Hires640 ? 5.0 / 12.0 : 5.0 / 6.0;
}

void Graphics::setBackground(int colour) {
  background_ = colour & 15;
  ++version_;
}

void Graphics::selectPalette(int palette) {
  palette_ = palette & 1;
  ++version_;
}

int Graphics::displayColour(int value) const {
  if (mode_ == ScreenMode::Hires640) return (value & 1) ? 15 : 0;
  value &= 3;
  if (value == 0) return background_;
  // Value 0 has returned above, so values 1-3 map to entries 0-2. With the burst off the selected
  // palette has no effect.
  return kPalettes[burstOff_ ? 2 : palette_][value - 1];
}

std::uint8_t Graphics::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= kHeight) return 0;
  // Rows are 640 bytes apart in either mode; mode 1 uses the first 320 of each.
  return pixels_[static_cast<std::size_t>(y) * 640 + x];
}

void Graphics::setPixel(int x, int y, int colour) {
  if (!drawable() || x < 0 || y < 0 || x >= width() || y >= kHeight) return;
  std::uint8_t& p = pixels_[static_cast<std::size_t>(y) * 640 + x];
  // The colour count is a power of two, so the mask wraps a colour: 5 becomes 1 in mode 1.
  auto v = static_cast<std::uint8_t>(colour & (colourCount() - 1));
  if (p == v) return;
  p = v;
  ++version_;
}

void Graphics::clear(int colour) {
  std::fill(pixels_.begin(), pixels_.end(),
            static_cast<std::uint8_t>(colour & (colourCount() - 1)));
  last_ = Point{width() / 2, kHeight / 2};
  ++version_;
}

void Graphics::point(Point p, std::optional<int> colour) {
  last_ = p;
  setPixel(p.x, p.y, value(colour));
}

void Graphics::resetPoint(Point p, std::optional<int> colour) {
  // Supplies 0 here, since value() would turn a missing colour into the foreground.
  point(p, colour.value_or(0));
}

void Graphics::line(Point from, Point to, std::optional<int> colour) {
  last_ = to;
  if (drawable()) plotLine(from, to, value(colour));
}

void Graphics::box(Point a, Point b, std::optional<int> colour) {
  last_ = b;
  if (!drawable()) return;
  int v = value(colour);
  plotLine(a, {b.x, a.y}, v);
  plotLine({b.x, a.y}, b, v);
  plotLine(b, {a.x, b.y}, v);
  plotLine({a.x, b.y}, a, v);
}

void Graphics::fillBox(Point a, Point b, std::optional<int> colour) {
  last_ = b;
  if (drawable()) fillRect(a.x, a.y, b.x, b.y, value(colour));
}

void Graphics::fillRect(int x0, int y0, int x1, int y1, int v) {
  // Corners may come in any order, but must be sorted before clipping. Clipping first bounds the
  // loops to the screen; a box wholly outside leaves an empty range.
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width() - 1);
  y1 = std::min(y1, kHeight - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) setPixel(x, y, v);
}

}  // namespace zl
