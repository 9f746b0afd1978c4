#include "session/command_dispatch.h"

#include <array>

#include "console/control_codes.h"
#include "console/cp437.h"
#include "console/keys.h"
#include "session/commands/comm_menu.h"
#include "session/commands/command_summary.h"
#include "session/commands/hangup.h"
#include "session/commands/toggles.h"
#include "session/core/command_services.h"
#include "session/core/key_strings.h"
#include "session/core/session.h"
#include "transfer/transfer_prompt.h"

namespace zl {

namespace {

using Command = Next (*)(Session&);

// Keys whose commands come with later work: recognised, and nothing happens.
Next notBuiltYet(Session&) {
  return Next::top();
}

Next cursorLeft(Session&) {
  return Next::typeText(std::string(1, kCursorLeft));
}
Next cursorRight(Session&) {
  return Next::typeText(std::string(1, kCursorRight));
}
Next deleteKey(Session&) {
  return Next::handleKey(kDelete);
}

Next redial(Session& s) {
  if (!s.state.redialNumber.empty()) return notBuiltYet(s);
  s.con.beep();
  s.con.writeLine("(nothing to redial)");
  s.con.writeLine(proceedBanner());
  return Next::top();
}

struct KeyCommand {
  std::uint8_t scan;
  Command run;
};

// The three tables of twelve, searched in this order.
constexpr std::array<KeyCommand, 36> kCommands = {{
    {scan::kPgUp, transmitFileCommand},
    {scan::kAltY, notBuiltYet},  // delete a file
    {scan::kAltS, notBuiltYet},  // screen dump
    {scan::kAltD, notBuiltYet},  // dialing directory
    {scan::kAltF, notBuiltYet},  // set new defaults
    {scan::kAltH, hangup},
    {scan::kAltJ, notBuiltYet},  // function key directory
    {scan::kAltK, notBuiltYet},  // function key directory
    {scan::kAltZ, notBuiltYet},  // elapsed time
    {scan::kAltV, notBuiltYet},  // view a file
    {scan::kHome, commandSummary},
    {scan::kAltG, notBuiltYet},  // drive and directory

    {scan::kShiftTab, notBuiltYet},  // set a temporary Alt key
    {scan::kAltQ, redial},
    {scan::kAltW, notBuiltYet},  // width alarm setting
    {scan::kAltE, toggleEcho},
    {scan::kPgDn, receiveFileCommand},
    {scan::kAltP, commParamsMenu},
    {scan::kAltA, notBuiltYet},  // show the temporary Alt keys
    {scan::kAltL, notBuiltYet},  // drive and directory
    {scan::kAltC, clearScreenCommand},
    {scan::kAltB, toggleGraphics},
    {scan::kAltN, notBuiltYet},  // WMODEM menu
    {scan::kAltR, notBuiltYet},  // rename a file

    {scan::kAltM, toggleMessages},
    {scan::kLeft, cursorLeft},
    {scan::kRight, cursorRight},
    {scan::kCtrlPrtSc, togglePrinter},
    {scan::kCtrlPgUp, togglePrinter},
    {scan::kCtrlLeft, textScreenReset},
    {scan::kCtrlRight, graphicsScreen},
    {scan::kCtrlEnd, sustainedBreak},
    {scan::kAltX, exitCommand},
    {scan::kDel, deleteKey},
    {scan::kAltO, toggleSound},
    {scan::kAltT, noticeBox},
}};

}  // namespace

Next dispatchExtendedKey(Session& s, const Key& key) {
  s.state.savedRow = s.con.cursorRow();
  s.state.savedCol = s.con.cursorColumn();
  int code = scanOf(key);
  s.state.scanCode = code;
  for (const KeyCommand& c : kCommands)
    if (c.scan == code) return c.run(s);
  const std::string* text = functionKeyString(s, code);
  if (text && !text->empty()) return Next::typeText(*text + "\r");
  return Next::top();
}

}  // namespace zl
