#pragma once
// A model of what a sixel terminal shows: the pixels of its character cells,
// painted by sixel images placed at the cursor. It reads cursor positions
// (CUP), erase in display (ED 2, to unpainted) and sixel device control
// strings; other controls are passed over. A sixel image paints only the
// pixels whose bits it sets, as with P2 = 1, and the pixels keep the PC
// colour nearest to the register that painted them.

#include <string_view>
#include <vector>

namespace zl {

class SixelTerminal {
 public:
  SixelTerminal(int cols, int rows, int cellWidth, int cellHeight);

  void feed(std::string_view bytes);

  // The PC colour of pixel (x, y) from the top left corner; -1 where nothing
  // was painted.
  int at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Sixel pixels that fell outside the terminal.
  int outside() const { return outside_; }

 private:
  void drawSixel(std::string_view body);

  int cellWidth_, cellHeight_;
  int width_, height_;
  int row_ = 1, col_ = 1;
  int outside_ = 0;
  std::vector<int> pixels_;
};

}  // namespace zl
