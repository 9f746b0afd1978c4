/*
 * Applies terminal operations to the console's cells and cursor, keeping margins, modes, tab stops
 * and a waiting wrap of its own. Text enters through put, which wraps, inserts, writes and
 * advances; index and reverseIndex change rows and scroll at the margins. Moves other than put's
 * own advance end in go, which clamps the position and drops a waiting wrap if it changes. Erasing
 * goes through blank, which leaves no half of a wide character behind.
 */
#include "console/vt_screen.h"

#include <algorithm>

namespace zl {

void VtScreen::reset() {
  draw_ = erase_ = 0x07;
  top_ = 1;
  bottom_ = kRows;
  autowrap_ = true;
  origin_ = insert_ = newline_ = false;
  pendingRow_ = 0;
  saved_ = Saved{};
  tabs_.reset();
  for (int c = 9; c <= ScreenModel::kMaxCols; c += 8) tabs_.set(c);
}

// The console's cursor may stand on row 25, outside this screen; it then counts as row 24.
int VtScreen::row() const {
  return std::min(con_.cursorRow(), kRows);
}

// A move to another place ends a wrap that waits; staying put does not.
void VtScreen::go(int r, int c) {
  r = std::clamp(r, 1, kRows);
  c = std::clamp(c, 1, width());
  if (r != con_.cursorRow() || c != con_.cursorColumn()) pendingRow_ = 0;
  con_.setCursor(r, c);
}

// The position is compared because the console's cursor can move without this class; such a move
// must end the wrap.
bool VtScreen::wrapPending() const {
  return pendingRow_ != 0 && con_.cursorRow() == pendingRow_ && con_.cursorColumn() == pendingCol_;
}

void VtScreen::put(const Glyph& g) {
  if (autowrap_ && wrapPending()) {
    carriageReturn();
    index();
  }
  int r = row(), c = col(), w = width();
  if (g.width == 2 && c == w) {
    if (autowrap_) {
      carriageReturn();
      index();
      r = row();
      c = 1;
    } else {
      // Without autowrap a wide character is drawn over the last two columns: 79 and 80 on an
      // 80-column screen.
      c = w - 1;
    }
  }
  if (insert_) screen().insertCells(r, c, g.width, erase_);
  int last = c + g.width - 1;
  // Overwriting one half of a wide character blanks its other half, here and on the right.
  if (isRightHalf(screen().at(r, c)) && c > 1) screen().set(r, c - 1, Cell{' ', erase_});
  if (last < w && isRightHalf(screen().at(r, last + 1)))
    screen().set(r, last + 1, Cell{' ', erase_});
  screen().set(r, c, Cell{g.code, draw_, g.unicode});
  if (g.width == 2) screen().set(r, c + 1, Cell{' ', draw_, kRightHalf});
  pendingRow_ = 0;
  if (last >= w) {
    // The cursor stays where the character began and the next put does the wrap, so filling the
    // last column of the bottom row does not scroll yet.
    con_.setCursor(r, c);
    if (autowrap_) {
      pendingRow_ = r;
      pendingCol_ = c;
    }
  } else {
    con_.setCursor(r, last + 1);
  }
}

void VtScreen::carriageReturn() {
  go(row(), 1);
}

void VtScreen::lineFeed() {
  index();
  if (newline_) carriageReturn();
}

void VtScreen::index() {
  int r = row();
  // Below the bottom margin the cursor stops at the last row without scrolling.
  if (r == bottom_)
    screen().scrollRows(top_, bottom_, 1, erase_, true);
  else if (r < kRows)
    ++r;
  go(r, col());
}

void VtScreen::reverseIndex() {
  int r = row();
  if (r == top_)
    screen().scrollRows(top_, bottom_, -1, erase_, false);
  else if (r > 1)
    --r;
  go(r, col());
}

void VtScreen::backspace() {
  go(row(), col() - 1);
}

void VtScreen::tab(int count) {
  int c = col();
  for (; count > 0; --count) {
    // Each step leaves the current column first: from 1 with the initial stops, one tab reaches 9
    // and two reach 17.
    do ++c;
    while (c < width() && !tabs_.test(c));
  }
  for (; count < 0; ++count) {
    do --c;
    while (c > 1 && !tabs_.test(c));
  }
  go(row(), c);
}

void VtScreen::cursorUp(int n) {
  int r = row();
  // With margins 5 and 20, nine rows up from 10 stops at 5, but from 3 at 1.
  int limit = r >= top_ ? top_ : 1;
  pendingRow_ = 0;
  go(std::max(r - n, limit), col());
}

void VtScreen::cursorDown(int n) {
  int r = row();
  int limit = r <= bottom_ ? bottom_ : kRows;
  pendingRow_ = 0;
  go(std::min(r + n, limit), col());
}

void VtScreen::cursorForward(int n) {
  pendingRow_ = 0;
  go(row(), std::min(col() + n, width()));
}

void VtScreen::cursorBack(int n) {
  pendingRow_ = 0;
  go(row(), std::max(col() - n, 1));
}

void VtScreen::moveTo(int r, int c) {
  pendingRow_ = 0;
  // With a top margin of 5, the host's row 1 is screen row 5, and the result is held within the
  // region.
  if (origin_)
    go(std::clamp(top_ + std::max(r, 1) - 1, top_, bottom_), c);
  else
    go(r, c);
}

void VtScreen::moveToRow(int r) {
  moveTo(r, col());
}

void VtScreen::moveToColumn(int c) {
  pendingRow_ = 0;
  go(row(), c);
}

int VtScreen::reportRow() const {
  return origin_ ? row() - top_ + 1 : row();
}

int VtScreen::reportColumn() const {
  return col();
}

void VtScreen::blank(int r, int from, int to) {
  from = std::max(from, 1);
  to = std::min(to, width());
  if (from > to) return;
  // Widens the range by a column where its edge would cut a wide character.
  if (from > 1 && isRightHalf(screen().at(r, from))) --from;
  if (to < width() && isRightHalf(screen().at(r, to + 1))) ++to;
  for (int c = from; c <= to; ++c) screen().set(r, c, Cell{' ', erase_});
}

void VtScreen::blankRows(int from, int to) {
  for (int r = from; r <= to; ++r) blank(r, 1, width());
}

void VtScreen::eraseDisplay(int mode) {
  int r = row();
  switch (mode) {
    case 0:
      blank(r, col(), width());
      blankRows(r + 1, kRows);
      break;
    case 1:
      blankRows(1, r - 1);
      blank(r, 1, col());
      break;
    case 2:
      blankRows(1, kRows);
      break;
    default:
      break;
  }
}

void VtScreen::eraseLine(int mode) {
  int r = row();
  switch (mode) {
    case 0:
      blank(r, col(), width());
      break;
    case 1:
      blank(r, 1, col());
      break;
    case 2:
      blank(r, 1, width());
      break;
    default:
      break;
  }
}

void VtScreen::eraseChars(int n) {
  blank(row(), col(), col() + std::max(n, 1) - 1);
}

void VtScreen::insertLines(int n) {
  if (inRegion()) screen().scrollRows(row(), bottom_, -n, erase_, false);
}

void VtScreen::deleteLines(int n) {
  if (inRegion()) screen().scrollRows(row(), bottom_, n, erase_, false);
}

void VtScreen::insertChars(int n) {
  screen().insertCells(row(), col(), n, erase_);
}

void VtScreen::deleteChars(int n) {
  screen().deleteCells(row(), col(), n, erase_);
}

void VtScreen::scrollUp(int n) {
  screen().scrollRows(top_, bottom_, n, erase_, true);
}

void VtScreen::scrollDown(int n) {
  screen().scrollRows(top_, bottom_, -n, erase_, false);
}

void VtScreen::setMargins(int top, int bottom) {
  top = std::max(top, 1);
  bottom = bottom == 0 ? kRows : std::min(bottom, kRows);
  if (top >= bottom) return;
  top_ = top;
  bottom_ = bottom;
  moveTo(1, 1);
}

void VtScreen::setOriginMode(bool on) {
  origin_ = on;
  moveTo(1, 1);
}

void VtScreen::saveCursor() {
  saved_ = Saved{row(), col(), origin_, wrapPending()};
}

void VtScreen::restoreCursor() {
  origin_ = saved_.origin;
  // The saved row is a screen row, so this calls go: moveTo would add the top margin again in
  // origin mode.
  go(saved_.row, saved_.col);
  pendingRow_ = 0;
  if (saved_.pending) {
    pendingRow_ = row();
    pendingCol_ = col();
  }
}

void VtScreen::setTabStop() {
  tabs_.set(col());
}

void VtScreen::clearTabStop() {
  tabs_.reset(col());
}

void VtScreen::fillWithE() {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= width(); ++c) screen().set(r, c, Cell{'E', draw_});
  // The margins are reset first, so that home is row 1 in origin mode too.
  top_ = 1;
  bottom_ = kRows;
  moveTo(1, 1);
}

}  // namespace zl
