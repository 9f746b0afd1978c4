#include "console/screen.h"

#include <algorithm>

namespace zl {

void ScreenModel::setWidth(int columns, std::uint8_t attr) {
  width_ = columns <= 40 ? 40 : 80;
  clearRows(1, kRows, attr);
  moveCursor(1, 1);
}

void ScreenModel::set(int row, int col, Cell c) {
  Cell& cell = cells_[index(row, col)];
  if (cell == c) return;
  cell = c;
  touch(row);
}

void ScreenModel::scrollText(std::uint8_t attr) {
  std::copy(cells_.begin() + kMaxCols, cells_.begin() + kTextRows * kMaxCols, cells_.begin());
  std::fill(cells_.begin() + (kTextRows - 1) * kMaxCols, cells_.begin() + kTextRows * kMaxCols,
            Cell{' ', attr});
  dirty_ |= (1u << kTextRows) - 1;
  ++version_;
}

void ScreenModel::clearRows(int from, int to, std::uint8_t attr) {
  for (int r = from; r <= to; ++r) {
    std::fill(cells_.begin() + index(r, 1), cells_.begin() + index(r, 1) + kMaxCols,
              Cell{' ', attr});
    touch(r);
  }
}

void ScreenModel::moveCursor(int row, int col) {
  row = std::clamp(row, 1, kRows);
  col = std::clamp(col, 1, width_);
  if (row == cursorRow_ && col == cursorCol_) return;
  cursorRow_ = row;
  cursorCol_ = col;
  ++version_;
}

void ScreenModel::showCursor(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  ++version_;
}

std::uint32_t ScreenModel::takeDirtyRows() {
  std::uint32_t d = dirty_;
  dirty_ = 0;
  return d;
}

}  // namespace zl
