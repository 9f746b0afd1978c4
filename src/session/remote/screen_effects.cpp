/*
 * Performs the VT interpreters' actions by letting std::visit pick the overload for each one.
 * Moves, erasures and margins go straight to the VtScreen, while bell, music, replies and cursor
 * visibility go to the session's console or serial line. Actions run in list order, so each one
 * works on the screen that those before it left behind. The cursor key and cursor visibility modes
 * are kept in the session's terminal state, not set on the VtScreen.
 */
#include "session/remote/screen_effects.h"

#include <string>

#include "session/core/printer_echo.h"
#include "session/core/session.h"
#include "session/remote/remote_sound.h"

namespace zl {

namespace {

using namespace term;

struct Effects {
  Session& s;
  VtScreen& vt;

  // Printer copy takes the text and the line ends, as in the PC emulation.
  void print(std::string_view text) {
    // The switch is read for each piece of text, so a change of printerOn counts from the next
    // action on.
    if (s.state.printerOn) printerEcho(s, text);
  }

  void operator()(const Print& a) {
    vt.put(a.glyph);
    // The printer copy takes the character as a single byte, so the glyph's code is narrowed to a
    // char; its attributes are not copied.
    char code = static_cast<char>(a.glyph.code);
    print(std::string_view(&code, 1));
  }
  void operator()(const CarriageReturn&) {
    vt.carriageReturn();
    // The carriage return alone stands for the line end on the printer; the LineFeed action below
    // copies nothing, so a CR LF pair sends one byte.
    print("\r");
  }
  void operator()(const LineFeed&) { vt.lineFeed(); }
  void operator()(const Index&) { vt.index(); }
  void operator()(const ReverseIndex&) { vt.reverseIndex(); }
  void operator()(const Backspace&) { vt.backspace(); }
  void operator()(const Tab& a) { vt.tab(a.count); }
  void operator()(const Bell&) { s.con.beep(); }
  void operator()(const CursorUp& a) { vt.cursorUp(a.n); }
  void operator()(const CursorDown& a) { vt.cursorDown(a.n); }
  void operator()(const CursorForward& a) { vt.cursorForward(a.n); }
  void operator()(const CursorBack& a) { vt.cursorBack(a.n); }
  void operator()(const CursorTo& a) { vt.moveTo(a.row, a.col); }
  void operator()(const CursorToRow& a) { vt.moveToRow(a.row); }
  void operator()(const CursorToColumn& a) { vt.moveToColumn(a.col); }
  void operator()(const SaveCursor&) { vt.saveCursor(); }
  void operator()(const RestoreCursor&) { vt.restoreCursor(); }
  void operator()(const EraseDisplay& a) { vt.eraseDisplay(a.mode); }
  void operator()(const EraseLine& a) { vt.eraseLine(a.mode); }
  void operator()(const EraseChars& a) { vt.eraseChars(a.n); }
  void operator()(const InsertLines& a) { vt.insertLines(a.n); }
  void operator()(const DeleteLines& a) { vt.deleteLines(a.n); }
  void operator()(const InsertChars& a) { vt.insertChars(a.n); }
  void operator()(const DeleteChars& a) { vt.deleteChars(a.n); }
  void operator()(const ScrollUp& a) { vt.scrollUp(a.n); }
  void operator()(const ScrollDown& a) { vt.scrollDown(a.n); }
  void operator()(const SetMargins& a) { vt.setMargins(a.top, a.bottom); }
  // The switch has no default: a Mode added to the enum without a case here would be accepted and
  // do nothing.
  void operator()(const SetMode& a) {
    switch (a.mode) {
      case Mode::Origin:
        return vt.setOriginMode(a.on);
      case Mode::Autowrap:
        return vt.setAutowrap(a.on);
      case Mode::Insert:
        return vt.setInsertMode(a.on);
      case Mode::Newline:
        return vt.setNewlineMode(a.on);
      case Mode::CursorKeys:
        s.state.terminal.applicationCursorKeys = a.on;
        return;
      case Mode::CursorVisible:
        // The flag is the inverse of the mode: switching CursorVisible on stores false. Row and
        // column go empty to setCursor(), which is given just the visibility.
        s.state.terminal.cursorHidden = !a.on;
        s.con.setCursor({}, {}, a.on);
        return;
    }
  }
  void operator()(const SetTabStop&) { vt.setTabStop(); }
  void operator()(const ClearTabStop&) { vt.clearTabStop(); }
  void operator()(const ClearAllTabStops&) { vt.clearAllTabStops(); }
  void operator()(const FillWithE&) { vt.fillWithE(); }
  void operator()(const ResetTerminal&) {
    vt.reset();
    vt.eraseDisplay(2);
    vt.moveTo(1, 1);
    // These two flags lie outside the VtScreen, so vt.reset() cannot restore them; without these
    // lines a host's reset would leave a hidden cursor recorded as hidden.
    s.state.terminal.applicationCursorKeys = false;
    s.state.terminal.cursorHidden = false;
    s.con.setCursor({}, {}, true);
  }
  void operator()(const SetAttributes& a) { vt.setAttributes(a.draw, a.erase); }
  void operator()(const Reply& a) { s.serial.write(a.bytes); }
  // The position is read when the action is performed, so a report queued after a move tells the
  // new place. Row 5, column 12 goes out as ESC [5;12R.
  void operator()(const ReportPosition&) {
    s.serial.write("\x1b[" + std::to_string(vt.reportRow()) + ";" +
                   std::to_string(vt.reportColumn()) + "R");
  }
  // Shares the hold time of the other remote sounds, so music from here also lengthens
  // remoteSoundUntil.
  void operator()(const PlayMusic& a) { playRemoteMusic(s, a.text); }
};

}  // namespace

void carryOut(Session& s, VtScreen& screen, const std::vector<Action>& actions) {
  Effects effects{s, screen};
  // Each type in the Action variant needs an overload in Effects, or this line does not compile.
  for (const Action& a : actions) std::visit(effects, a);
}

}  // namespace zl
