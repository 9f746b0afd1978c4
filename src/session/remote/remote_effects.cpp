#include "session/remote/remote_effects.h"

#include <algorithm>

#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/session.h"
#include "session/remote/remote_command.h"
#include "session/remote/remote_sound.h"

namespace zl {

namespace {

using namespace remote;

struct Effects {
  Session& s;

  void operator()(const MoveBy& a) {
    int row = std::clamp(s.con.cursorRow() + a.rows, 1, ScreenModel::kRows);
    int col = std::clamp(s.con.cursorColumn() + a.cols, 1, s.con.width());
    s.con.setCursor(row, col);
  }
  void operator()(const CursorTo& a) {
    if (a.row < 1 || a.row > ScreenModel::kRows || a.col < 1 || a.col > s.con.width()) return;
    s.con.setCursor(a.row, a.col);
  }
  void operator()(const CursorToClamped& a) {
    s.con.setCursor(std::clamp(a.row, 1, ScreenModel::kTextRows),
                    std::clamp(a.col, 1, s.con.width()));
  }
  void operator()(const ClearToEndOfLine&) { s.con.clearToEndOfLine(); }
  void operator()(const ClearToEndOfScreen&) {
    Console& con = s.con;
    int row = con.cursorRow(), col = con.cursorColumn();
    if (row == 1 && col == 1) {
      con.clearScreen();
      return;
    }
    con.clearToEndOfLine();
    for (int r = row + 1; r <= ScreenModel::kTextRows; ++r) {
      con.setCursor(r, 1);
      con.clearToEndOfLine();
    }
    con.setCursor(row, col);
  }
  void operator()(const ClearScreen&) { s.con.clearScreen(); }
  void operator()(const SetWidth& a) { s.con.setWidth(a.columns); }
  void operator()(const SetScreenMode& a) {
    setRemoteMode(s, a.mode, a.colourSwitch, a.activePage, a.visualPage);
  }
  void operator()(const StatusLineLost&) {
    s.state.altKeysShown = false;
    redrawStatusLine(s);
  }
  void operator()(const ResetAttributes&) {
    SessionState& st = s.state;
    st.bgColour = 0;
    st.fgColour = 7;
    st.ansiBold = 0;
    st.ansiBlink = 0;
  }
  void operator()(const SetBold&) { s.state.ansiBold = 8; }
  void operator()(const SetBlink&) { s.state.ansiBlink = 16; }
  void operator()(const SetForeground& a) { s.state.fgColour = a.colour; }
  void operator()(const SetBackground& a) { s.state.bgColour = a.colour; }
  void operator()(const ShowAttributes&) {
    const SessionState& st = s.state;
    s.con.setColours(st.ansiBold + st.fgColour + st.ansiBlink, st.bgColour);
  }
  void operator()(const ShowText& a) { s.con.writeText(a.text); }
  void operator()(const Reply& a) { s.serial.write(a.bytes); }
  void operator()(const CaptureText& a) { writeCapture(s, a.text); }
  void operator()(const PlayMusic& a) { playRemoteMusic(s, a.text); }
  // The remote asks for a line of the user's typing. Like a prompt of the
  // program's own, this step has the keyboard to itself until Enter or Esc
  // (which sends nothing), so it is the one action that waits: up to 2
  // seconds for a received byte (telling that the remote is ready), then for
  // the typed line, with the status line telling what is asked. The Waiter
  // keeps filling the receive buffer meanwhile.
  void operator()(const TypedLine&) {
    flushCapture(s);
    releaseXoff(s);
    Duration until = s.io.clock.monotonic() + seconds(2);
    while (!s.serial.hasInput()) {
      Duration now = s.io.clock.monotonic();
      if (now >= until) return;
      s.io.waiter.waitInput(until - now, kLineInput);
    }
    showStatus(s, "The remote asks for a line: type it and press Enter, or Esc for none");
    std::optional<std::string> line = s.con.readLineRaw();
    redrawStatusLine(s);
    if (line) s.serial.write(*line + "\r");
  }
  void operator()(const Command& a) { carryOutCommand(s, a.code, a.args); }
};

}  // namespace

void carryOut(Session& s, const std::vector<Action>& actions) {
  Effects effects{s};
  for (const Action& a : actions) std::visit(effects, a);
}

}  // namespace zl
