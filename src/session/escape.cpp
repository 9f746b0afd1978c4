/*
 * Carries out the escape sequences collected from the line, acting on the console, the serial port
 * and the session's colours. interpretEscape() sends two-character sequences to shortForm() and
 * picks the action for longer ones by the terminator's position. Continue asks the caller to go on
 * collecting; Done ends the sequence. Numbers, music mode and screen mode arguments live in the
 * session's EscapeMemory and outlast a single sequence.
 */
#include "session/escape.h"

#include <algorithm>
#include <string_view>

#include "console/number_text.h"
#include "platform/platform_error.h"
#include "session/command_services.h"
#include "session/error_handler.h"
#include "session/seconds_clock.h"
#include "session/session.h"

namespace zl {

namespace {

// The order matters: the one-based position of a character here is its case number in
// interpretEscape(), so C is 1, code 14 is 5 and m is 8.
constexpr std::string_view kTerminators = "CDAB\x0eHfmJ]|[KjlmYI";

// ANSI colour digit to screen colour: its position in "4261537".
int colourMap(int digit) {
  // Digit 1 stands at index 3 and gives colour 4; 4 gives 1. Digits not in the list, 0, 8 and 9,
  // give 0.
  constexpr std::string_view map = "4261537";
  std::size_t p = map.find(static_cast<char>('0' + digit));
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// At an edge the cursor stays put: no wrapping and no scrolling.
void moveBy(Session& s, int dRow, int dCol) {
  int row = std::clamp(s.con.cursorRow() + dRow, 1, 25);
  int col = std::clamp(s.con.cursorColumn() + dCol, 1, s.con.width());
  s.con.setCursor(row, col);
}

// Clearing also wipes the Alt key display and the status line, so the flag is dropped and the line
// drawn again.
void afterClear(Session& s) {
  s.state.altKeysShown = false;
  redrawStatusLine(s);
}

void clearToEndOfScreen(Session& s) {
  Console& con = s.con;
  int row = con.cursorRow(), col = con.cursorColumn();
  if (row == 1 && col == 1) {
    con.clearScreen();
    return;
  }
  con.clearToEndOfLine();
  // Stops at row 24 to spare the status line in row 25. Only the shortcut from the top left corner
  // clears that row too, and afterClear() restores it.
  for (int r = row + 1; r <= 24; ++r) {
    con.setCursor(r, 1);
    con.clearToEndOfLine();
  }
  con.setCursor(row, col);
}

// ESC Y: two more characters give the row and column.
void cursorPosition(Session& s) {
  // Positions arrive offset by 31: a blank (32) means 1 and "*" (42) means 11. The cast keeps
  // bytes above 127 from turning negative.
  int row = static_cast<unsigned char>(s.serial.read(1)[0]) - 31;
  int col = static_cast<unsigned char>(s.serial.read(1)[0]) - 31;
  if (s.state.captureActive && s.capture) {
    try {
      s.capture->write(numberText(row) + numberText(col));
    } catch (const PlatformError& e) {
      // The handler's decision belongs to the terminal loop's driver, so it is thrown there, and
      // the cursor does not move.
      throw ResumeAt{handleError(s, e, Location::Capture)};
    }
  }
  s.con.setCursor(std::clamp(row, 1, 24), std::clamp(col, 1, s.con.width()));
}

EscapeResult shortForm(Session& s, char last) {
  Console& con = s.con;
  // Without carrier the sequence is dropped with no action.
  if (!s.serial.carrierDuringBurst()) return EscapeResult::Done;
  switch (last) {
    case '[':
      return EscapeResult::Continue;
    case 'C':
      moveBy(s, 0, 1);
      break;
    case 'D':
      moveBy(s, 0, -1);
      break;
    case 'A':
      moveBy(s, -1, 0);
      break;
    case 'B':
      moveBy(s, 1, 0);
      break;
    case 'H':
      con.setCursor(1, 1);
      break;
    case 'K':
      con.clearToEndOfLine();
      break;
    case 'Y':
      cursorPosition(s);
      break;
    case 'I':
      s.serial.write("#IB1,CC,CW,SS6O\r");
      break;
    case 'j':
      con.clearScreen();
      afterClear(s);
      break;
    case 'l':
      con.setWidth(80);
      afterClear(s);
      break;
    case 'm':
      con.setWidth(40);
      afterClear(s);
      break;
    case 'J':
      clearToEndOfScreen(s);
      afterClear(s);
      break;
    default:
      break;
  }
  return EscapeResult::Done;
}

// The numbers of an ESC "[" sequence, separated by ";", up to its last character.
void parseNumbers(EscapeMemory& m, std::string_view seq) {
  // For ESC [1;31m the first pass stores 1 and moves past the ";", the second stores 31 and stops
  // because only the final "m" remains; paramCount is then 2. The vector only grows, so values
  // beyond paramCount are left over from earlier sequences.
  char last = seq.back();
  std::string_view rest = seq.substr(2);
  int n = 1;
  for (;;) {
    std::size_t p = rest.find(';');
    if (p == std::string_view::npos) p = rest.find(last);
    if (static_cast<int>(m.params.size()) < n) m.params.resize(n, 0);
    m.params[n - 1] = textInt(rest);
    if (p == std::string_view::npos || rest.substr(p) == std::string_view(&last, 1)) break;
    ++n;
    rest = rest.substr(p + 1);
  }
  m.paramCount = n;
}

// Counts from 1 and hides those leftovers: a parameter not given reads as 0.
int param(const EscapeMemory& m, int i) {
  return i <= m.paramCount ? m.params[i - 1] : 0;
}

// Applies the numbers from left to right, so a 0 cancels what stood before it. ESC [2J comes here
// as well, which is why 2 clears the screen.
void attributes(Session& s) {
  EscapeMemory& m = s.escape;
  SessionState& st = s.state;
  for (int i = 1; i <= m.paramCount; ++i) {
    int v = m.params[i - 1];
    if (v == 0) {
      st.bgColour = 0;
      st.fgColour = 7;
      st.ansiBold = 0;
      st.ansiBlink = 0;
    } else if (v == 1) {
      st.ansiBold = 8;
    } else if (v == 2) {
      s.con.clearScreen();
      afterClear(s);
      s.con.setCursor(1, 1);
    } else if (v == 5) {
      st.ansiBlink = 16;
    } else if (v == 30) {
      st.fgColour = 0;
    } else if (v >= 10 && v <= 39) {
      st.fgColour = colourMap(v % 10);
    } else if (v == 40) {
      st.bgColour = 0;
    } else if (v >= 41 && v <= 49) {
      st.bgColour = colourMap(v % 10);
    }
  }
  // Bold (8) and blink (16) add to a colour of 0 to 7 without overlap: bold red text is 8 + 4 =
  // 12.
  s.con.setColours(st.ansiBold + st.fgColour + st.ansiBlink, st.bgColour);
}

void screenMode(Session& s) {
  EscapeMemory& m = s.escape;
  int count = m.paramCount;
  if (count == 5) return;
  // With six or more numbers the last four count: of 7, numbers 4 to 7. With fewer than five, the
  // arguments not given keep their earlier values.
  int first = count >= 6 ? count - 3 : 1;
  int given = count >= 6 ? 4 : count;
  for (int i = 0; i < given; ++i) m.screenModeArgs[i] = param(m, first + i);
  try {
    s.con.setMode(m.screenModeArgs[0], m.screenModeArgs[1], m.screenModeArgs[2],
                  m.screenModeArgs[3]);
  } catch (const PlatformError&) {
    // An unknown mode does nothing.
  }
}

void readTypedLine(Session& s) {
  // A remote still held by XOFF could not send the input awaited below.
  if (s.state.xoffSent) {
    s.state.xoffSent = false;
    s.serial.write("\x11");
  }
  Duration until = s.io.clock.monotonic() + seconds(2);
  while (!s.serial.hasInput()) {
    Duration now = s.io.clock.monotonic();
    if (now >= until) return;
    // Waits only for the time left, so early wake-ups do not stretch the two seconds.
    s.io.waiter.waitInput(until - now, kLineInput);
  }
  s.serial.write(s.con.readLineRaw() + "\r");
}

void cursorTo(Session& s) {
  int row = param(s.escape, 1), col = param(s.escape, 2);
  if (row == 0) row = 1;
  if (col == 0) col = 1;
  // A position off the screen is ignored, not clamped as in moveBy().
  if (row < 1 || row > 25 || col < 1 || col > s.con.width()) return;
  s.con.setCursor(row, col);
}

}  // namespace

int terminatorPosition(char c) {
  std::size_t p = kTerminators.find(c);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

EscapeResult interpretEscape(Session& s, int position) {
  std::string seq = s.state.escapeBuffer;
  // Rewrites the form spelled with a caret: "^[[31m" loses three characters and becomes ESC [31m.
  if (!seq.empty() && seq[0] == '^') seq = "\x1b[" + (seq.size() > 3 ? seq.substr(3) : "");
  if (seq.size() < 2) return EscapeResult::Done;
  EscapeMemory& m = s.escape;
  char last = seq.back();
  // Note letters such as C and D are also terminators, so during music only code 14 ends the
  // string.
  if (m.musicMode && last != 14) return EscapeResult::Continue;
  if (last == 'B' && seq[seq.size() - 2] == 'M') {
    m.musicMode = true;
    return EscapeResult::Continue;
  }
  if (seq.size() == 2) return shortForm(s, last);
  switch (position) {
    case 1:
      moveBy(s, 0, 1);
      break;
    case 2:
      moveBy(s, 0, -1);
      break;
    case 3:
      moveBy(s, -1, 0);
      break;
    case 4:
      moveBy(s, 1, 0);
      break;
    case 5:
      // Cuts off ESC [ and the closing code 14. Music mode ends even when sound is off, or later
      // sequences would be swallowed.
      if (!s.state.soundOff) s.con.playMusic(std::string_view(seq).substr(2, seq.size() - 3));
      m.musicMode = false;
      break;
    case 6:
    case 7:
      parseNumbers(m, seq);
      cursorTo(s);
      break;
    case 8:
    case 9:
      parseNumbers(m, seq);
      attributes(s);
      break;
    case 10:
      parseNumbers(m, seq);
      screenMode(s);
      break;
    case 11:
      readTypedLine(s);
      break;
    case 12:
      return EscapeResult::Continue;
    default:
      break;
  }
  return EscapeResult::Done;
}

}  // namespace zl
