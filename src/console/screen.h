#pragma once
// The 25 x 80 cell screen: what the user sees, independent of any terminal.
// Rows and columns count from 1; row 25 is the status line.

#include <array>
#include <cstdint>

#include "console/graphics.h"

namespace zl {

// PC text attribute: bits 0-3 foreground, 4-6 background, 7 blink.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

inline std::uint8_t makeAttr(int fg, int bg) {
  return static_cast<std::uint8_t>(((fg & 16) ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}
inline int attrForeground(std::uint8_t attr) {
  return attr & 15;
}
inline int attrBackground(std::uint8_t attr) {
  return (attr >> 4) & 7;
}
inline bool attrBlink(std::uint8_t attr) {
  return attr & 0x80;
}

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kMaxCols = 80;
  static constexpr int kTextRows = 24;  // rows 1-24 scroll

  int width() const { return width_; }
  // 40 or 80 columns; clears the cells.
  void setWidth(int columns, std::uint8_t attr);

  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  void set(int row, int col, Cell c);
  // Rows 1-24 move up one row; row 24 is blanked in `attr`.
  void scrollText(std::uint8_t attr);
  // Every cell of rows `from`..`to` blank in `attr`.
  void clearRows(int from, int to, std::uint8_t attr);

  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  bool cursorVisible() const { return cursorVisible_; }
  void moveCursor(int row, int col);
  void showCursor(bool visible);

  Graphics& graphics() { return graphics_; }
  const Graphics& graphics() const { return graphics_; }

  // Bumped by every change of a cell, the cursor or the width.
  std::uint64_t version() const { return version_; }
  // Bit r-1 set when row r changed since the last takeDirtyRows().
  std::uint32_t takeDirtyRows();

 private:
  static int index(int row, int col) { return (row - 1) * kMaxCols + (col - 1); }
  void touch(int row) {
    dirty_ |= 1u << (row - 1);
    ++version_;
  }

  std::array<Cell, kRows * kMaxCols> cells_{};
  int width_ = 80;
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  bool cursorVisible_ = true;
  std::uint64_t version_ = 0;
  std::uint32_t dirty_ = (1u << kRows) - 1;
  Graphics graphics_;
};

}  // namespace zl
