#pragma once
// Pixel screen of the graphics modes: 320 x 200 in four colours and
// 640 x 200 in two, with the drawing operations the remote may ask for.

#include <cstdint>
#include <vector>

namespace zl {

enum class ScreenMode : int { Text = 0, Colour320 = 1, Hires640 = 2 };

class Graphics {
 public:
  static constexpr int kHeight = 200;

  ScreenMode mode() const { return mode_; }
  // Selects the mode and clears the pixels.
  void setMode(ScreenMode mode);
  int width() const { return mode_ == ScreenMode::Hires640 ? 640 : 320; }

  // Colour index of a pixel; 0 outside the screen.
  std::uint8_t pixel(int x, int y) const;
  void setPixel(int x, int y, int colour);
  void clear(int colour = 0);

  // Draws character `code` (CP437) into text cell (row, col), 1-based, of a
  // screen `columns` wide, in colour `fg` on `bg`.
  void drawChar(int row, int col, std::uint8_t code, int fg, int bg, int columns);

  // Changes whenever a pixel or the mode changes (for the display).
  std::uint64_t version() const { return version_; }

 private:
  ScreenMode mode_ = ScreenMode::Text;
  std::vector<std::uint8_t> pixels_ = std::vector<std::uint8_t>(640 * kHeight, 0);
  std::uint64_t version_ = 0;
};

}  // namespace zl
