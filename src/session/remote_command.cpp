/*
 * Gathers a remote screen command from the serial line and carries it out. collectRemoteCommand()
 * stores the introducer and the argument lines in the session's remoteCommand until the end line
 * comes, then interpretRemoteCommand() splits them and picks the action by the introducer's code.
 * Sound, colour, cursor and mode commands are done here; other codes go on to drawRemoteCommand().
 */
#include "session/remote_command.h"

#include <cmath>

#include "platform/platform_error.h"
#include "session/seconds_clock.h"
#include "session/session.h"

namespace zl {

namespace {

// Each CR closes one argument, so "2\r0\r" gives two and an empty line still counts as one; text
// after the last CR is dropped. Both vectors grow together, as count() measures only text.
RemoteArgs splitArguments(const std::string& body) {
  RemoteArgs args;
  std::size_t start = 0;
  for (std::size_t cr; (cr = body.find('\r', start)) != std::string::npos; start = cr + 1) {
    std::string text = body.substr(start, cr - start);
    args.value.push_back(textValue(text));
    args.text.push_back(std::move(text));
  }
  return args;
}

void colours(Session& s, const RemoteArgs& a) {
  SessionState& st = s.state;
  switch (a.count()) {
    case 1:
    case 3:
    case 2:
      // One argument changes the foreground alone; a third is accepted but not used.
      st.fgColour = a.num(1);
      if (a.count() >= 2) st.bgColour = a.num(2);
      s.con.setColours(st.fgColour, st.bgColour);
      break;
    default:
      s.con.writeLine();
  }
}

void cursor(Session& s, const RemoteArgs& a) {
  int n = a.count();
  if (n < 1 || n > 5) return;
  int row = a.num(1);
  int col = n >= 2 ? a.num(2) : s.con.cursorColumn();
  if (row < 1 || row > 25 || col < 1 || col > s.con.width()) return;
  std::optional<bool> visible;
  if (n >= 3) {
    // Checked before the cursor moves, so a bad third argument drops the whole command.
    if (a.num(3) != 0 && a.num(3) != 1) return;
    visible = a.num(3) == 1;
  }
  s.con.setCursor(row, col, visible);
}

void screenMode(Session& s, const RemoteArgs& a) {
  int n = a.count();
  if (n < 1 || n > 4) return;
  try {
    s.con.setMode(a.num(1), n >= 2 ? a.num(2) : 0, n >= 3 ? a.num(3) : 0, n >= 4 ? a.num(4) : 0);
  } catch (const PlatformError&) {
    // An unknown mode does nothing.
  }
}

}  // namespace

int RemoteArgs::num(int i) const {
  if (i < 1 || i > count()) return 0;
  double v = std::nearbyint(value[i - 1]);
  // Limited before the cast, because converting a double outside int's range is undefined.
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int>(v);
}

void collectRemoteCommand(Session& s, char c) {
  SessionState& st = s.state;
  st.remoteCommand = std::string(1, c);
  std::string line;
  double deadline = secondsClock(s) + 3;
  for (;;) {
    if (secondsClock(s) > deadline) {
      st.remoteCommand.clear();
      return;
    }
    if (!s.serial.hasInput()) {
      // The wait is short so that the deadline is looked at again even when the line stays silent.
      s.io.waiter.waitInput(ticks(4), kLineInput);
      continue;
    }
    if (!s.serial.carrierPresent()) {
      st.remoteCommand.clear();
      return;
    }
    line += s.serial.read(1);
    if (line.back() != '\r') {
      // Tested on the unfinished line too: a remote that never sends CR would otherwise grow it
      // until the deadline.
      if (line.size() > kMaxRemoteCommandLength) {
        st.remoteCommand.clear();
        return;
      }
      continue;
    }
    if (line == "\x9f\r") {
      interpretRemoteCommand(s);
      st.remoteCommand.clear();
      return;
    }
    st.remoteCommand += line;
    line.clear();
    if (st.remoteCommand.size() > kMaxRemoteCommandLength) {
      st.remoteCommand.clear();
      return;
    }
  }
}

void interpretRemoteCommand(Session& s) {
  std::string command = s.state.remoteCommand;
  // Cleared before the command runs, so a failure while drawing leaves no old command behind.
  s.state.remoteCommand.clear();
  if (command.empty()) return;
  // Where char is signed, 130 would read as -126 and match no case.
  int c = static_cast<unsigned char>(command[0]);
  // Skips the introducer and the byte after it, the CR of the introducer's own line: 130, CR, "2",
  // CR leaves "2\r".
  RemoteArgs a = splitArguments(command.size() > 2 ? command.substr(2) : std::string());
  switch (c) {
    case 128:
      s.con.beep();
      break;
    case 129:
      s.con.clearScreen();
      break;
    case 130:
      colours(s, a);
      break;
    case 131:
      cursor(s, a);
      break;
    case 132:
      if (!s.state.soundOff && a.count() >= 1) s.con.playMusic(a.text[0]);
      break;
    case 133:
      // The run-time's own limits: 37 to 32767 Hz, up to 65535 ticks.
      if (!s.state.soundOff && a.count() >= 2 && a.value[0] >= 37 && a.value[0] <= 32767 &&
          a.value[1] >= 0 && a.value[1] <= 65535)
        s.con.tone(a.value[0], a.value[1]);
      break;
    case 134:
      // A missing argument reads as 0 and so gives 40 columns.
      s.con.setWidth(a.num(1) > 40 ? 80 : 40);
      break;
    case 135:
      screenMode(s, a);
      break;
    default:
      drawRemoteCommand(s, c, a);
  }
}

}  // namespace zl
