/*
 * Flips the session's on/off states and runs the small screen commands, handing the loop its next
 * step through the returned Next. A switch changes its flag in s.state first and reports the flag
 * afterwards, so message and state agree. Printer copy also owns a channel, s.printer, which is
 * opened and closed along with its flag.
 */
#include "session/commands/toggles.h"

#include "console/control_codes.h"
#include "console/cp437.h"
#include "console/emulation.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/session.h"
#include "version.h"

namespace zl {

namespace {

std::string framed(std::string_view text) {
  return cp("═══ ") + std::string(text) + cp(" ═══");
}

// Ends a switch command. `on` is the state after the flip, so echo going from off to on writes
// "═══ Echo On ═══"; finishCommand() then adds the empty line and the pause.
Next switchMessage(Session& s, bool on, std::string_view what) {
  s.con.writeLine(framed(std::string(what) + (on ? " On" : " Off")));
  return finishCommand(s);
}

// The old channel is closed before the port is opened again. A failed open leaves s.printer empty,
// a failed write of the init string leaves it open; togglePrinter() catches both.
void openPrinter(Session& s) {
  s.printer.reset();
  s.printer = s.io.printers.open(s.derived.printPortName);
  if (!s.derived.printInitString.empty()) s.printer->write(s.derived.printInitString);
}

}  // namespace

Next toggleEcho(Session& s) {
  alert(s);
  s.con.writeLine();
  s.state.echoOn = !s.state.echoOn;
  return switchMessage(s, s.state.echoOn, "Echo");
}

Next toggleMessages(Session& s) {
  alert(s);
  s.con.writeLine();
  s.state.messagesOn = !s.state.messagesOn;
  return switchMessage(s, s.state.messagesOn, "Messages");
}

Next toggleGraphics(Session& s) {
  alert(s);
  s.state.graphicsOff = !s.state.graphicsOff;
  // The flag is stored the other way round, so it is negated for the message: graphicsOff true
  // reads "Graphics Off".
  return switchMessage(s, !s.state.graphicsOff, "Graphics");
}

// Needs no alert(): the new state gives its own signal, a stopped tone and a silent pause when
// sound goes off, a beep when it comes on.
Next toggleSound(Session& s) {
  s.state.soundOff = !s.state.soundOff;
  if (s.state.soundOff) {
    s.con.stopSound();
    s.con.pauseTicks(10);
  } else {
    s.con.beep();
  }
  return switchMessage(s, !s.state.soundOff, "Sound");
}

Next togglePrinter(Session& s) {
  alert(s);
  s.con.writeLine();
  if (s.state.printerOn) {
    s.state.printerOn = false;
    s.printer.reset();
    s.con.writeLine(framed("Printout Off"));
    return Next::top();
  }
  // Set before the port is opened, since the handling of a failed open may clear it again
  // (effect::PrinterCopyOff); set afterwards, it would undo that.
  s.state.printerOn = true;
  s.con.writeLine(framed("Printout On"));
  try {
    openPrinter(s);
  } catch (const PlatformError& e) {
    resumeHere(s, e, Location::PrinterOn);  // printer copy went off
  }
  return Next::top();
}

Next clearScreenCommand(Session& s) {
  s.con.writeText(std::string(1, kFormFeed));
  s.con.writeLine();
  // Without this redrawStatusLine() would bring the temporary Alt key row back instead of the
  // transfer status or help line.
  s.state.altKeysShown = false;
  redrawStatusLine(s);
  return Next::top();
}

namespace {
// Reloads the three colours alone; applySettings() would also put echo, pacing and the open string
// back to their defaults.
void takeColoursFromSettings(Session& s) {
  s.state.fgColour = textInt(s.settings.value(kForeground));
  s.state.bgColour = textInt(s.settings.value(kBackground));
  s.state.highColour = textInt(s.settings.value(kHighIntensity));
}
}  // namespace

Next textScreenReset(Session& s) {
  s.con.setMode(0, 1);
  takeColoursFromSettings(s);
  normalColours(s);
  s.con.setWidth(80);
  // The clear takes row 25 too: a capture or transmit running, or the help
  // line, is told there again.
  s.con.clearScreen();
  redrawStatusLine(s);
  return Next::top();
}

Next graphicsScreen(Session& s) {
  s.con.setMode(1, 0);
  takeColoursFromSettings(s);
  s.con.setColours({}, s.state.bgColour);
  s.con.clearScreen();
  return Next::top();
}

// The box is 40 columns wide, 38 inside and two for the edges, so from column 21 it ends at column
// 60, centred on an 80-column screen. It covers rows 3 to 10: the top edge, six lines and the
// bottom edge.
Next noticeBox(Session& s) {
  constexpr int kInner = 38;
  const std::string lines[] = {
      "",
      "  ZEPH-LINK " ZL_VERSION_TEXT " for Linux",
      "  Serial line and modem terminal",
      "  Emulation: " + std::string(emulationName(s.state.terminal.emulation)),
      "  Press Home for the command summary",
      "",
  };
  auto bar = [&](const char* left, const char* right) {
    std::string out = cp(left);
    for (int i = 0; i < kInner; ++i) out += cp("═");
    return out + cp(right);
  };
  int row = 3;
  s.con.setCursor(row++, 21);
  s.con.writeText(bar("╔", "╗"));
  for (const std::string& line : lines) {
    std::string text = line;
    // resize() pads a short line and cuts a long one, so the right edge stays in its column
    // whatever the emulation is called.
    text.resize(kInner, ' ');
    s.con.setCursor(row++, 21);
    s.con.writeText(cp("║") + text + cp("║"));
  }
  s.con.setCursor(row, 21);
  s.con.writeText(bar("╚", "╝"));
  s.con.setCursor(s.state.savedRow, s.state.savedCol);
  return Next::top();
}

Next exitCommand(Session& s) {
  s.con.beep();
  s.con.clearScreen();
  s.con.writeLine(cp("═══ Exit To DOS ═══"));
  s.con.writeLine();
  s.con.writeLine("WARNING!  If you proceed you will terminate the program.");
  s.con.writeText("Do you want to do this (y/n)?");
  Key key = toUpper(s.con.waitKey());
  // Only Y, in either case, leaves the program; Enter, Esc or another key goes back to the loop.
  // The channels are closed before the exit is handed on.
  if (key == 'Y') {
    s.con.writeLine();
    s.con.writeLine();
    s.con.writeText("Returning to DOS ...");
    s.con.pauseTicks(5);
    s.closeAllChannels();
    return Next::exit();
  }
  s.con.writeLine();
  s.con.writeLine(proceedBanner());
  return Next::top();
}

}  // namespace zl
