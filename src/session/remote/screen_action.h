#pragma once
// What the ANSI-BBS and VT102 interpreters ask for. They only produce
// these; carryOut() (screen_effects.h) performs them on a VtScreen and the
// session, in order.

#include <cstdint>
#include <string>
#include <variant>

#include "console/vt_screen.h"

namespace zl::term {

struct Print {
  Glyph glyph;
};
// C0 controls.
struct CarriageReturn {};
struct LineFeed {};
struct Index {};  // down a row, scrolling at the bottom margin, never a CR
struct ReverseIndex {};
struct Backspace {};
struct Tab {
  int count;  // negative: backwards
};
struct Bell {};

// The cursor, in the host's counts.
struct CursorUp {
  int n;
};
struct CursorDown {
  int n;
};
struct CursorForward {
  int n;
};
struct CursorBack {
  int n;
};
struct CursorTo {
  int row, col;
};
struct CursorToRow {
  int row;
};
struct CursorToColumn {
  int col;
};
struct SaveCursor {};
struct RestoreCursor {};

// Erasing, inserting and deleting; modes 0, 1, 2 as ED and EL count them.
struct EraseDisplay {
  int mode;
};
struct EraseLine {
  int mode;
};
struct EraseChars {
  int n;
};
struct InsertLines {
  int n;
};
struct DeleteLines {
  int n;
};
struct InsertChars {
  int n;
};
struct DeleteChars {
  int n;
};
struct ScrollUp {
  int n;
};
struct ScrollDown {
  int n;
};
struct SetMargins {
  int top, bottom;  // bottom 0: the last row
};

enum class Mode { Origin, Autowrap, Insert, Newline, CursorKeys, CursorVisible };
struct SetMode {
  Mode mode;
  bool on;
};
struct SetTabStop {};
struct ClearTabStop {};
struct ClearAllTabStops {};
struct FillWithE {};
// Power-on state: modes, margins and tabs, a clear screen, the cursor home.
struct ResetTerminal {};

struct SetAttributes {
  std::uint8_t draw, erase;
};

// To the line: bytes, and the cursor position report (ESC [ row ; col R).
struct Reply {
  std::string bytes;
};
struct ReportPosition {};
struct PlayMusic {  // a music macro string, unless the sound is off
  std::string text;
};

using Action =
    std::variant<Print, CarriageReturn, LineFeed, Index, ReverseIndex, Backspace, Tab, Bell,
                 CursorUp, CursorDown, CursorForward, CursorBack, CursorTo, CursorToRow,
                 CursorToColumn, SaveCursor, RestoreCursor, EraseDisplay, EraseLine, EraseChars,
                 InsertLines, DeleteLines, InsertChars, DeleteChars, ScrollUp, ScrollDown,
                 SetMargins, SetMode, SetTabStop, ClearTabStop, ClearAllTabStops, FillWithE,
                 ResetTerminal, SetAttributes, Reply, ReportPosition, PlayMusic>;

}  // namespace zl::term
