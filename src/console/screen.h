#pragma once
// The 25 x 80 cell screen: what the user sees, independent of any terminal.
// Rows and columns count from 1; row 25 is the status line.

#include <array>
#include <cstdint>

#include "console/cell.h"
#include "console/graphics.h"
#include "console/scrollback.h"

namespace zl {

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kMaxCols = 80;
  static constexpr int kTextRows = 24;  // rows 1-24 scroll

  int width() const { return width_; }
  // 40 or 80 columns; clears the cells.
  void setWidth(int columns, std::uint8_t attr);

  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  void set(int row, int col, Cell c) {
    Cell& cell = cells_[index(row, col)];
    if (cell == c) return;
    cell = c;
    touch(row);
  }
  // Rows 1-24 move up one row; row 24 is blanked in `attr`.
  void scrollText(std::uint8_t attr) { scrollRows(1, kTextRows, 1, attr, true); }
  // Rows `top`..`bottom` move up `n` rows (down for a negative `n`); the rows
  // that come free are blanked in `attr`. With `keep`, rows that leave row 1
  // go to the scrollback (lines scrolled off, not lines deleted).
  void scrollRows(int top, int bottom, int n, std::uint8_t attr, bool keep);
  // In row `row`, `n` blanks in `attr` come in at `col` and push the rest
  // right, off the end of the row.
  void insertCells(int row, int col, int n, std::uint8_t attr);
  // In row `row`, `n` cells go at `col`; the rest moves left and blanks in
  // `attr` fill the end of the row.
  void deleteCells(int row, int col, int n, std::uint8_t attr);
  // Every cell of rows `from`..`to` blank in `attr`.
  void clearRows(int from, int to, std::uint8_t attr);

  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  bool cursorVisible() const { return cursorVisible_; }
  void moveCursor(int row, int col);
  void showCursor(bool visible);

  // Looking back: how many lines back from the live screen the user looks
  // (0: the live screen itself). Lines that scroll off meanwhile keep the
  // view where it is.
  const Scrollback& scrollback() const { return scrollback_; }
  int viewOffset() const { return viewOffset_; }
  // Clamped to what the scrollback holds.
  void setViewOffset(int lines);
  // The cell the user sees: while looking back, rows 1-24 come from the
  // scrollback and the live rows after it, and row 25 tells where the view is.
  const Cell& shown(int row, int col) const;

  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }

  // Bumped by every change of a cell, the cursor, the width or the view.
  std::uint64_t version() const { return version_; }
  // Bit r-1 set when row r changed since the last takeDirtyRows().
  std::uint32_t takeDirtyRows();

 private:
  // Rows are kept in any order (rowAt_ says where each is), so that a
  // scroll moves 24 numbers rather than 2,000 cells.
  int index(int row, int col) const { return rowAt_[row - 1] * kMaxCols + (col - 1); }
  void touch(int row) {
    dirty_ |= 1u << (row - 1);
    ++version_;
  }
  void touchRows(int from, int to);
  void keepLine(int row);
  void mendWideCharacters(int row);
  void drawViewBar();

  std::array<Cell, kRows * kMaxCols> cells_{};
  std::array<std::uint8_t, kRows> rowAt_ = [] {
    std::array<std::uint8_t, kRows> order{};
    for (int r = 0; r < kRows; ++r) order[r] = static_cast<std::uint8_t>(r);
    return order;
  }();
  int width_ = 80;
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  bool cursorVisible_ = true;
  std::uint64_t version_ = 0;
  std::uint32_t dirty_ = (1u << kRows) - 1;
  Graphics graphics_;
  Scrollback scrollback_;
  int viewOffset_ = 0;
  std::array<Cell, kMaxCols> viewBar_{};
};

}  // namespace zl
