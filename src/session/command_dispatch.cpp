#include "session/command_dispatch.h"

#include <array>

#include "console/control_codes.h"
#include "console/key_encoding.h"
#include "console/keys.h"
#include "dialing/dialing_directory.h"
#include "dialing/elapsed_time.h"
#include "dialing/redial.h"
#include "files/delete_file.h"
#include "files/drive_directory.h"
#include "files/rename_file.h"
#include "files/view_file.h"
#include "keys/key_directory.h"
#include "keys/temp_alt_keys.h"
#include "session/commands/comm_menu.h"
#include "session/commands/command_summary.h"
#include "session/commands/emulation_switch.h"
#include "session/commands/hangup.h"
#include "session/commands/screen_dump.h"
#include "session/commands/scrollback_view.h"
#include "session/commands/set_defaults.h"
#include "session/commands/toggles.h"
#include "session/commands/width_alarm.h"
#include "session/core/key_strings.h"
#include "session/core/session.h"
#include "transfer/transfer_prompt.h"
#include "wmodem/table_menu.h"

namespace zl {

namespace {

using Command = Next (*)(Session&);

// A key's own bytes (a cursor key's sequence) straight to the line: no echo
// and no count for the width alarm.
Next sendKey(Session& s, std::string_view bytes) {
  s.serial.write(bytes);
  return s.serial.hasInput() ? Next::receive() : Next::top();
}

// The arrows and Del send the PC's codes as typed text, and in the other
// emulations their own sequences.
Next cursorLeft(Session& s) {
  if (auto bytes = keySequence(s.state.terminal, scan::kLeft)) return sendKey(s, *bytes);
  return Next::typeText(std::string(1, kCursorLeft));
}
Next cursorRight(Session& s) {
  if (auto bytes = keySequence(s.state.terminal, scan::kRight)) return sendKey(s, *bytes);
  return Next::typeText(std::string(1, kCursorRight));
}
Next deleteKey(Session& s) {
  if (auto bytes = keySequence(s.state.terminal, scan::kDel)) return sendKey(s, *bytes);
  return Next::handleKey(kDelete);
}

struct KeyCommand {
  std::uint8_t scan;
  Command run;
};

// The three tables of twelve, searched in this order, one key a line.
// clang-format off
constexpr std::array<KeyCommand, 36> kCommands = {{
    {scan::kPgUp, transmitFileCommand},
    {scan::kAltY, deleteFileCommand},
    {scan::kAltS, screenDump},
    {scan::kAltD, dialingDirectory},
    {scan::kAltF, setNewDefaults},
    {scan::kAltH, hangup},
    {scan::kAltJ, functionKeyDirectory},
    {scan::kAltK, functionKeyDirectory},
    {scan::kAltZ, elapsedTime},
    {scan::kAltV, viewFileCommand},
    {scan::kHome, commandSummary},
    {scan::kAltG, driveDirectoryCommand},

    {scan::kShiftTab, setTempAltKey},
    {scan::kAltQ, redial},
    {scan::kAltW, widthAlarmSetting},
    {scan::kAltE, toggleEcho},
    {scan::kPgDn, receiveFileCommand},
    {scan::kAltP, commParamsMenu},
    {scan::kAltA, showTempAltKeys},
    {scan::kAltL, driveDirectoryCommand},
    {scan::kAltC, clearScreenCommand},
    {scan::kAltB, toggleGraphics},
    {scan::kAltN, wmodemMenu},
    {scan::kAltR, renameFileCommand},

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

// Keys of none of the three tables.
constexpr std::array<KeyCommand, 3> kOwnCommands = {{
    {scan::kAltU, switchEmulation},
    {scan::kAltI, lookBack},
    {scan::kShiftPgUp, lookBack},
}};
// clang-format on

}  // namespace

Next dispatchExtendedKey(Session& s, const Key& key) {
  s.state.savedRow = s.con.cursorRow();
  s.state.savedCol = s.con.cursorColumn();
  int code = scanOf(key);
  s.state.scanCode = code;
  // A command's prompts show the cursor, though a VT102 host hid it (the
  // top of the loop hides it again afterwards).
  s.con.setCursor({}, {}, true);
  for (const KeyCommand& c : kCommands)
    if (c.scan == code) return c.run(s);
  for (const KeyCommand& c : kOwnCommands)
    if (c.scan == code) return c.run(s);
  const std::string* text = functionKeyString(s, code);
  if (text && !text->empty()) return Next::typeText(*text + "\r");
  // The keys the emulation sends that no command has (the up and down
  // arrows, End, Insert).
  if (auto bytes = keySequence(s.state.terminal, code)) return sendKey(s, *bytes);
  return Next::top();
}

}  // namespace zl
