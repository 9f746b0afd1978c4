/*
 * Draws the status row, sets the colours and writes banners and stored strings for the commands.
 * redrawStatusLine() decides what row 25 shows, and the other row routines only draw it. Drawing
 * there runs under a CursorKeeper, so the caller's cursor comes back, but the colours end as the
 * normal ones whatever they were before.
 */
#include "session/core/command_services.h"

#include <algorithm>

#include "console/control_codes.h"
#include "console/cp437.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"

namespace zl {

// Converted to CP437 once, at the first call; the reference stays valid for the rest of the run.
const std::string& proceedBanner() {
  static const std::string text = cp("═══ Proceed ...");
  return text;
}

const std::string& cancelledBanner() {
  static const std::string text = cp("═════════ Cancelled ═════════");
  return text;
}

void normalColours(Session& s) {
  s.con.setColours(s.state.fgColour, s.state.bgColour);
}

void reversedColours(Session& s) {
  s.con.setColours(s.state.bgColour, s.state.fgColour);
}

void writeHighlighted(Session& s, std::string_view text) {
  s.con.setColours(s.state.highColour, s.state.bgColour);
  s.con.writeText(text);
  normalColours(s);
}

bool escPressed(Session& s) {
  return s.con.readKey() == kEscape;
}

void writeAt(Session& s, int row, int col, std::string_view text) {
  s.con.setCursor(row, col);
  s.con.writeText(text);
}

void alert(Session& s) {
  if (s.state.soundOff)
    s.con.pauseTicks(10);
  else
    s.con.beep();
}

namespace {

// Puts position and visibility back when the scope ends, also when a write throws. Visibility
// matters because blankStatusLine() hides the cursor.
struct CursorKeeper {
  explicit CursorKeeper(Console& c)
      : con(c), row(c.cursorRow()), col(c.cursorColumn()), visible(c.cursorVisible()) {}
  ~CursorKeeper() { con.setCursor(row, col, visible); }
  Console& con;
  int row, col;
  bool visible;
};

void drawHelpLine(Session& s) {
  s.con.setCursor(kStatusRow, 1);
  normalColours(s);
  s.con.writeText(" ");
  reversedColours(s);
  s.con.writeText(" " + timeOfDayText(s) +
                  "  PgUp=trans PgDn=recv V=view D=dial E=echo M=mesg X=exit HOME=Help ");
  normalColours(s);
  s.con.writeText(" ");
}

void blankStatusLine(Session& s) {
  s.con.setCursor(kStatusRow, 1, false);
  normalColours(s);
  s.con.writeText(std::string(79, ' '));
}

}  // namespace

void showStatus(Session& s, std::string_view text) {
  CursorKeeper keep(s.con);
  std::string shown(text.substr(0, 78));
  s.con.setCursor(kStatusRow, 1);
  reversedColours(s);
  // The text starts in column 2; the arrows are written over columns 1 and 79 afterwards.
  std::string line = " " + shown;
  line.resize(79, ' ');
  s.con.writeText(line);
  s.con.setColours(s.state.highColour + 16, s.state.bgColour);
  s.con.setCursor(kStatusRow, 1);
  s.con.writeText("\x10");
  s.con.setCursor(kStatusRow, 79);
  s.con.writeText("\x11");
  normalColours(s);
}

void redrawStatusLine(Session& s) {
  if (s.state.altKeysShown) {
    // Cleared before drawing, so a request shows the Alt key row once and the next redraw returns
    // to the usual contents. When all ten strings are empty nothing was drawn, and the choice goes
    // on below.
    s.state.altKeysShown = false;
    if (drawAltKeyRow(s)) return;
  }
  // Capture comes before transmit: with both running, the row shows the capture's status.
  if (s.state.captureActive) {
    showStatus(s, s.state.captureStatus);
    return;
  }
  if (s.state.transmitActive) {
    showStatus(s, s.state.transmitStatus);
    return;
  }
  CursorKeeper keep(s.con);
  if (s.derived.line25HelpOn)
    drawHelpLine(s);
  else
    blankStatusLine(s);
}

bool drawAltKeyRow(Session& s) {
  constexpr int kFieldWidth = 8;
  constexpr int kLastColumn = 79;
  const auto& keys = s.state.tempAltKeys;
  if (std::all_of(keys.begin(), keys.end(), [](const std::string& k) { return k.empty(); }))
    return false;
  CursorKeeper keep(s.con);
  for (int n = 1; n <= 10; ++n) {
    // Key 1 starts at column 1 and key 10, shown as digit 0, at column 73. The string then gets
    // min(7, 79 - 73) = 6 columns for key 10 and 7 for the others.
    int start = kFieldWidth * (n - 1) + 1;
    s.con.setCursor(kStatusRow, start);
    normalColours(s);
    s.con.writeText(std::string(1, static_cast<char>('0' + n % 10)));
    reversedColours(s);
    showStoredField(s, keys[n - 1], std::min(kFieldWidth - 1, kLastColumn - start));
  }
  normalColours(s);
  return true;
}

void highlightStatus(Session& s) {
  writeHighlighted(s, "<<" + s.state.statusText + ">>");
}

Next finishCommand(Session& s) {
  s.con.writeLine();
  s.state.scanCode = 0;
  s.con.pauseTicks(10);
  return Next::top();
}

Next cancelCommand(Session& s) {
  alert(s);
  s.con.writeLine(cancelledBanner());
  // Drops a pending Alt key row, so the redraw goes to the transfer status, the help line or
  // blanks.
  s.state.altKeysShown = false;
  redrawStatusLine(s);
  return finishCommand(s);
}

namespace {

// Writes at most `most` characters of a stored string, a carriage return as
// the C/R substitute and any other control code c as c + 64 highlighted, then
// back to fg on bg. Returns how many columns it wrote.
std::size_t writeStored(Session& s, std::string_view text, std::size_t most, int fg, int bg) {
  // Counts columns, not characters: a carriage return adds the length of its substitute, which is
  // nothing when that setting is empty. With "|" as substitute, "AT" and a carriage return take 3
  // columns, and a field of 7 is filled with 4 blanks.
  std::size_t shown = 0;
  // Read as unsigned, so that codes from 128 up count as printable and not as negative numbers
  // below 32.
  for (unsigned char c : text) {
    if (shown == most) break;
    if (c >= 32) {
      s.con.writeText(std::string(1, static_cast<char>(c)));
    } else if (c == kCarriageReturn) {
      s.con.writeText(s.derived.crSubstChar);
      shown += s.derived.crSubstChar.size();
      continue;
    } else {
      s.con.setColours(s.state.highColour, s.state.bgColour);
      // Code 3 shows as "C", since 3 + 64 = 67.
      s.con.writeText(std::string(1, static_cast<char>(c + 64)));
      s.con.setColours(fg, bg);
    }
    ++shown;
  }
  return shown;
}

}  // namespace

void showStored(Session& s, std::string_view text) {
  writeStored(s, text, text.size(), s.state.fgColour, s.state.bgColour);
}

void showStoredField(Session& s, std::string_view text, std::size_t width) {
  // The console's own colours are handed over, so a field in reversed colours stays reversed after
  // a highlighted character; showStored() goes back to the normal ones instead.
  std::size_t shown = writeStored(s, text, width, s.con.foreground(), s.con.background());
  if (shown < width) s.con.writeText(std::string(width - shown, ' '));
}

}  // namespace zl
