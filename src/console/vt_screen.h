#pragma once
// The screen of an ECMA-48 terminal (VT102/xterm, ANSI-BBS) on the console's
// rows 1-24: scroll margins, the modes that change how text goes on the
// screen, tab stops and the saved cursor. Row 25 stays the program's status
// line. The cursor is the console's own, so that the program's messages and
// the remote's text go on at the same place; a wrap that waits for the next
// character (the last column was written) holds only while the cursor stays
// where it was.
//
// Rows and columns count from 1; with origin mode on, the rows a host names
// count from the top margin.

#include <bitset>
#include <cstdint>

#include "console/console.h"

namespace zl {

// A character to show: its CP437 code, or for one CP437 lacks, '?' and the
// character itself; and the columns it takes (1 or 2).
struct Glyph {
  std::uint8_t code = ' ';
  char32_t unicode = 0;
  int width = 1;
};

class VtScreen {
 public:
  explicit VtScreen(Console& con) : con_(con) {}

  // Margins, modes, tab stops and colours as a terminal starts (the cells
  // stay as they are).
  void reset();

  // The attribute new text is drawn in, and the one erased cells take.
  void setAttributes(std::uint8_t draw, std::uint8_t erase) {
    draw_ = draw;
    erase_ = erase;
  }

  void put(const Glyph& g);
  void carriageReturn();
  void lineFeed();  // also a carriage return in newline mode
  void index();     // down a row; at the bottom margin the region scrolls up
  void reverseIndex();
  void backspace();
  void tab(int count);  // backwards for a negative count

  void cursorUp(int n);
  void cursorDown(int n);
  void cursorForward(int n);
  void cursorBack(int n);
  // Row and column as the host counts them; out of range values are brought in.
  void moveTo(int row, int col);
  void moveToRow(int row);
  void moveToColumn(int col);
  // The cursor as a position report gives it.
  int reportRow() const;
  int reportColumn() const;

  // 0 from the cursor on, 1 up to it, 2 all.
  void eraseDisplay(int mode);
  void eraseLine(int mode);
  void eraseChars(int n);
  void insertLines(int n);
  void deleteLines(int n);
  void insertChars(int n);
  void deleteChars(int n);
  void scrollUp(int n);  // the region; scrollDown for the other way
  void scrollDown(int n);
  // The cursor goes home; an invalid region (top not above bottom) is
  // ignored, as xterm does.
  void setMargins(int top, int bottom);

  void setOriginMode(bool on);
  void setAutowrap(bool on) { autowrap_ = on; }
  void setInsertMode(bool on) { insert_ = on; }
  void setNewlineMode(bool on) { newline_ = on; }

  void saveCursor();
  void restoreCursor();
  void setTabStop();
  void clearTabStop();
  void clearAllTabStops() { tabs_.reset(); }
  // DECALN: the screen full of "E", for lining a monitor up.
  void fillWithE();

 private:
  static constexpr int kRows = ScreenModel::kTextRows;
  int row() const;
  int col() const { return con_.cursorColumn(); }
  int width() const { return con_.width(); }
  void go(int row, int col);
  bool wrapPending() const;
  // Blanks columns `from`..`to` of `row`, and what is left of a wide
  // character cut at either end.
  void blank(int row, int from, int to);
  void blankRows(int from, int to);
  bool inRegion() const { return row() >= top_ && row() <= bottom_; }

  Console& con_;
  ScreenModel& screen() { return con_.screen(); }
  std::uint8_t draw_ = 0x07;
  std::uint8_t erase_ = 0x07;
  int top_ = 1;
  int bottom_ = kRows;
  bool origin_ = false;
  bool autowrap_ = true;
  bool insert_ = false;
  bool newline_ = false;
  // Where the last column was written, when a wrap waits.
  int pendingRow_ = 0, pendingCol_ = 0;
  struct Saved {
    int row = 1, col = 1;
    bool origin = false;
    bool pending = false;
  } saved_;
  std::bitset<ScreenModel::kMaxCols + 1> tabs_;
};

}  // namespace zl
