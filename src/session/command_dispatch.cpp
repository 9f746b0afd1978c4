#include "session/command_dispatch.h"

#include <array>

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
#include "serial/comm_menu.h"
#include "serial/hangup.h"
#include "session/command_summary.h"
#include "session/commands/emulation_switch.h"
#include "session/commands/screen_dump.h"
#include "session/commands/scrollback_view.h"
#include "session/commands/set_defaults.h"
#include "session/commands/width_alarm.h"
#include "session/session.h"
#include "session/terminal_loop.h"
#include "session/toggles.h"
#include "transfer/transfer_prompt.h"

namespace zl {

namespace {

using Command = Next (*)(Session&);

// Keys whose commands come with later work: recognised, and nothing happens.
Next notBuiltYet(Session&) {
  return Next::top();
}

// The arrows and Del send the PC's codes as typed text, and in the other
// emulations their own sequences.
Next cursorLeft(Session& s) {
  if (auto bytes = keySequence(s.state.terminal, scan::kLeft)) return sendKey(s, *bytes);
  return typeText(s, "\x1d");
}
Next cursorRight(Session& s) {
  if (auto bytes = keySequence(s.state.terminal, scan::kRight)) return sendKey(s, *bytes);
  return typeText(s, "\x1c");
}
Next deleteKey(Session& s) {
  if (auto bytes = keySequence(s.state.terminal, scan::kDel)) return sendKey(s, *bytes);
  return handleKey(s, "\x7f");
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
    {scan::kAltN, notBuiltYet},  // WMODEM menu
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
// clang-format on

// Keys of none of the three tables.
constexpr std::array<KeyCommand, 3> kOwnCommands = {{
    {scan::kAltU, switchEmulation},
    {scan::kAltI, lookBack},
    {scan::kShiftPgUp, lookBack},
}};

}  // namespace

const std::string* functionKeyString(Session& s, int code) {
  SessionState& st = s.state;
  if (code >= scan::kF1 && code <= scan::kF1 + 9) return &st.functionKeys[code - scan::kF1];
  if (code >= scan::kAltF1 && code <= scan::kAltF1 + 9)
    return &st.functionKeys[10 + code - scan::kAltF1];
  if (code >= scan::kShiftF1 && code <= scan::kShiftF1 + 9)
    return &st.functionKeys[20 + code - scan::kShiftF1];
  if (code >= scan::kCtrlF1 && code <= scan::kCtrlF1 + 9)
    return &st.functionKeys[30 + code - scan::kCtrlF1];
  if (code >= scan::kAlt1 && code <= scan::kAlt1 + 9) return &st.tempAltKeys[code - scan::kAlt1];
  return nullptr;
}

Next dispatchExtendedKey(Session& s, const std::string& key) {
  s.state.savedRow = s.con.cursorRow();
  s.state.savedCol = s.con.cursorColumn();
  int code = static_cast<std::uint8_t>(key[1]);
  s.state.scanCode = code;
  // A command's prompts show the cursor, though a VT102 host hid it (the
  // top of the loop hides it again afterwards).
  s.con.setCursor({}, {}, true);
  for (const KeyCommand& c : kCommands)
    if (c.scan == code) return c.run(s);
  for (const KeyCommand& c : kOwnCommands)
    if (c.scan == code) return c.run(s);
  const std::string* text = functionKeyString(s, code);
  if (text && !text->empty()) return typeText(s, *text + "\r");
  // The keys the emulation sends that no command has (the up and down
  // arrows, End, Insert).
  if (auto bytes = keySequence(s.state.terminal, code)) return sendKey(s, *bytes);
  return Next::top();
}

}  // namespace zl
