#pragma once
// The lines that scrolled off the top of the screen, the last 2,000 of
// them: the program runs on the terminal's alternate screen, whose own
// scrollback stays empty.

#include <array>
#include <cstddef>
#include <vector>

#include "console/cell.h"

namespace zl {

class Scrollback {
 public:
  static constexpr int kCapacity = 2000;
  static constexpr int kColumns = 80;
  using Line = std::array<Cell, kColumns>;

  // Keeps a copy of `kColumns` cells; the oldest line goes when full.
  void push(const Cell* cells);
  int size() const { return static_cast<int>(lines_.size()); }
  // From 0, the oldest line kept.
  const Line& line(int index) const { return lines_[(first_ + index) % kCapacity]; }

 private:
  std::vector<Line> lines_;  // a ring of kCapacity once full
  std::size_t first_ = 0;
};

}  // namespace zl
