#include "session/command_dispatch.h"

#include <array>

#include "console/control_codes.h"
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
#include "session/commands/hangup.h"
#include "session/commands/screen_dump.h"
#include "session/commands/set_defaults.h"
#include "session/commands/toggles.h"
#include "session/commands/width_alarm.h"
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
