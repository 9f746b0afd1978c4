#include "session/remote/remote_command.h"

#include "platform/platform_error.h"
#include "session/core/session.h"
#include "session/remote/remote_sound.h"

namespace zl {

namespace {

// 1 to 3 arguments: foreground 0-31, background 0-7, border 0-15 (which the
// screen lacks). A colour out of its range does nothing.
void colours(Session& s, const RemoteArgs& a) {
  SessionState& st = s.state;
  int n = a.count();
  if (n < 1 || n > 3) {
    s.con.writeLine();
    return;
  }
  auto within = [&a, n](int i, int top) { return i > n || (a.num(i) >= 0 && a.num(i) <= top); };
  if (!within(1, 31) || !within(2, 7) || !within(3, 15)) return;
  st.fgColour = a.num(1);
  if (n >= 2) st.bgColour = a.num(2);
  s.con.setColours(st.fgColour, st.bgColour);
}

// 1 to 5 arguments: row, column, visibility, and the cursor's start and stop
// lines (which the screen lacks). A place off the screen does nothing.
void cursor(Session& s, const RemoteArgs& a) {
  int n = a.count();
  if (n < 1 || n > 5) return;
  int row = a.num(1);
  int col = n >= 2 ? a.num(2) : s.con.cursorColumn();
  if (row < 1 || row > ScreenModel::kRows || col < 1 || col > s.con.width()) return;
  std::optional<bool> visible;
  if (n >= 3) {
    if (a.num(3) != 0 && a.num(3) != 1) return;
    visible = a.num(3) == 1;
  }
  s.con.setCursor(row, col, visible);
}

// The run-time's own limits: 37 to 32767 Hz, up to 65535 ticks.
void tone(Session& s, const RemoteArgs& a) {
  if (s.state.soundOff || a.count() < 2) return;
  double hz = a.value[0], length = a.value[1];
  if (hz >= 37 && hz <= 32767 && length >= 0 && length <= 65535)
    holdForRemoteSound(s, s.con.startTone(hz, length));
}

}  // namespace

void setRemoteMode(Session& s, int mode, int colourSwitch, int activePage, int visualPage) {
  try {
    s.con.setMode(mode, colourSwitch, activePage, visualPage);
  } catch (const PlatformError&) {
    // An unknown mode does nothing.
  }
}

void carryOutCommand(Session& s, RemoteCode code, const RemoteArgs& a) {
  switch (code) {
    case RemoteCode::Beep:
      s.con.beep();
      break;
    case RemoteCode::ClearScreen:
      s.con.clearScreen();
      break;
    case RemoteCode::Colours:
      colours(s, a);
      break;
    case RemoteCode::Cursor:
      cursor(s, a);
      break;
    case RemoteCode::Music:
      if (a.count() >= 1) playRemoteMusic(s, a.text[0]);
      break;
    case RemoteCode::Tone:
      tone(s, a);
      break;
    case RemoteCode::Width:
      s.con.setWidth(a.num(1) > 40 ? 80 : 40);
      break;
    case RemoteCode::ScreenMode:
      // 1 to 4 arguments: mode, colour switch, active page, visual page.
      if (a.count() >= 1 && a.count() <= 4)
        setRemoteMode(s, a.num(1), a.num(2), a.num(3), a.num(4));
      break;
    case RemoteCode::SetPoint:
    case RemoteCode::ResetPoint:
    case RemoteCode::Paint:
    case RemoteCode::DrawMacro:
    case RemoteCode::Line:
    case RemoteCode::Circle:
      drawRemoteCommand(s, code, a);
      break;
  }
}

}  // namespace zl
