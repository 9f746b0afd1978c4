/*
 * Edits the cell grid, moves the cursor and lays a look back into the scrollback over the screen.
 * Scrolling reorders rowAt_ and leaves the cells in place, so the storage of a row has to be found
 * through index(). Changes of cells or view set bits in dirty_ and raise version_; cursor changes
 * raise version_ alone. A caller collects the bits with takeDirtyRows().
 */
#include "console/screen.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "console/char_width.h"
#include "console/cp437.h"

namespace zl {

namespace {
constexpr std::uint8_t kViewBarAttr = 0x70;  // black on grey, as the status line
}

void ScreenModel::setWidth(int columns, std::uint8_t attr) {
  width_ = columns <= 40 ? 40 : 80;
  clearRows(1, kRows, attr);
  moveCursor(1, 1);
}

void ScreenModel::scrollRows(int top, int bottom, int n, std::uint8_t attr, bool keep) {
  int height = bottom - top + 1;
  if (n == 0 || height <= 0) return;
  int count = std::min(std::abs(n), height);
  auto first = rowAt_.begin() + (top - 1), end = rowAt_.begin() + bottom;
  if (n > 0) {
    // Copy the leaving rows before the rotation: their storage comes round to the bottom and is
    // blanked there. For rows 1-24 and n = 1, the storage of row 1 becomes row 24.
    if (keep && top == 1)
      for (int r = 1; r <= count; ++r) keepLine(r);
    std::rotate(first, first + count, end);
    clearRows(bottom - count + 1, bottom, attr);
  } else {
    std::rotate(first, end - count, end);
    clearRows(top, top + count - 1, attr);
  }
  touchRows(top, bottom);
}

void ScreenModel::insertCells(int row, int col, int n, std::uint8_t attr) {
  if (n <= 0 || col > width_) return;
  auto first = cells_.begin() + index(row, col);
  auto end = cells_.begin() + index(row, 1) + width_;
  // The row ends at the current width, so 5 blanks at column 78 of 80 are cut to 3.
  int count = std::min<int>(n, end - first);
  // Copied from the right end, since the target overlaps the source.
  std::copy_backward(first, end - count, end);
  std::fill(first, first + count, Cell{' ', attr});
  mendWideCharacters(row);
  touch(row);
}

void ScreenModel::deleteCells(int row, int col, int n, std::uint8_t attr) {
  if (n <= 0 || col > width_) return;
  auto first = cells_.begin() + index(row, col);
  auto end = cells_.begin() + index(row, 1) + width_;
  int count = std::min<int>(n, end - first);
  std::copy(first + count, end, first);
  std::fill(end - count, end, Cell{' ', attr});
  mendWideCharacters(row);
  touch(row);
}

// A shift may part the two halves of a wide character: what is left of one
// becomes a blank, as a terminal shows it.
void ScreenModel::mendWideCharacters(int row) {
  Cell* cells = &cells_[index(row, 1)];
  for (int c = 0; c < width_; ++c) {
    bool wide = cells[c].unicode != 0 && !isRightHalf(cells[c]) && charWidth(cells[c].unicode) == 2;
    bool halfFollows = c + 1 < width_ && isRightHalf(cells[c + 1]);
    if (wide && halfFollows) {
      // Skip the right half, which the next turn would otherwise blank as a stray.
      ++c;
    } else if (wide || isRightHalf(cells[c])) {
      cells[c] = Cell{' ', cells[c].attr};
    }
  }
}

void ScreenModel::clearRows(int from, int to, std::uint8_t attr) {
  for (int r = from; r <= to; ++r) {
    std::fill(cells_.begin() + index(r, 1), cells_.begin() + index(r, 1) + kMaxCols,
              Cell{' ', attr});
    touch(r);
  }
}

void ScreenModel::touchRows(int from, int to) {
  for (int r = from; r <= to; ++r) dirty_ |= 1u << (r - 1);
  ++version_;
}

void ScreenModel::keepLine(int row) {
  scrollback_.push(&cells_[index(row, 1)]);
  // One step further back makes up for the line just added, so the view stays on the same text
  // until the clamp holds it at the oldest line.
  if (viewOffset_ > 0) setViewOffset(viewOffset_ + 1);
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

void ScreenModel::setViewOffset(int lines) {
  lines = std::clamp(lines, 0, scrollback_.size());
  if (lines == viewOffset_) return;
  viewOffset_ = lines;
  drawViewBar();
  touchRows(1, kRows);
}

const Cell& ScreenModel::shown(int row, int col) const {
  if (viewOffset_ == 0) return at(row, col);
  if (row == kRows) return viewBar_[col - 1];
  int line = scrollback_.size() - viewOffset_ + row - 1;
  if (line < scrollback_.size()) return scrollback_.line(line)[col - 1];
  return at(line - scrollback_.size() + 1, col);
}

void ScreenModel::drawViewBar() {
  std::string text = cp(" Scrollback: " + std::to_string(viewOffset_) + " of " +
                        std::to_string(scrollback_.size()) +
                        " lines back   PgUp PgDn ↑ ↓ scroll, any other key returns");
  text.resize(kMaxCols, ' ');
  for (int c = 0; c < kMaxCols; ++c)
    viewBar_[c] = Cell{static_cast<std::uint8_t>(text[c]), kViewBarAttr};
}

// Reading clears the bits, so a second reader would miss those rows.
std::uint32_t ScreenModel::takeDirtyRows() {
  std::uint32_t d = dirty_;
  dirty_ = 0;
  return d;
}

}  // namespace zl
