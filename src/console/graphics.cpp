#include "console/graphics.h"

#include <algorithm>

namespace zl {

void Graphics::setMode(ScreenMode mode) {
  mode_ = mode;
  clear(0);
}

std::uint8_t Graphics::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= kHeight) return 0;
  return pixels_[static_cast<std::size_t>(y) * 640 + x];
}

void Graphics::setPixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= width() || y >= kHeight) return;
  pixels_[static_cast<std::size_t>(y) * 640 + x] = static_cast<std::uint8_t>(colour);
  ++version_;
}

void Graphics::clear(int colour) {
  std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(colour));
  ++version_;
}

void Graphics::drawChar(int, int, std::uint8_t, int, int, int) { ++version_; }

}  // namespace zl
