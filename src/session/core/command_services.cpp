#include "session/core/command_services.h"

#include "console/control_codes.h"
#include "console/cp437.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"

namespace zl {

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

void alert(Session& s) {
  if (s.state.soundOff)
    s.con.pauseTicks(10);
  else
    s.con.beep();
}

namespace {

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
  s.state.altKeysShown = false;
  redrawStatusLine(s);
  return finishCommand(s);
}

void showStored(Session& s, std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 32) {
      s.con.writeText(std::string(1, static_cast<char>(c)));
    } else if (c == kCarriageReturn) {
      s.con.writeText(s.derived.crSubstChar);
    } else {
      writeHighlighted(s, std::string(1, static_cast<char>(c + 64)));
    }
  }
}

}  // namespace zl
