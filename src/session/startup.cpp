#include "session/startup.h"

#include <algorithm>

#include "console/cp437.h"
#include "session/core/apply_settings.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/notices.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"
#include "session/core/settings_loader.h"
#include "session/function_key_loader.h"
#include "session/resume.h"
#include "session/terminal_loop.h"
#include "version.h"

namespace zl {

namespace {

// A start-up step that fails is left behind and start-up goes on, unless the
// resume starts start-up again: that one travels through startUp()'s loop
// driver to runProgram().

void findDriveAndDirectory(Session& s) {
  try {
    std::string path;
    if (s.io.files.getCurrentDir('@', path) == 0) s.state.currentDir = "\\" + path;
    s.state.currentDrive = std::string(1, s.io.files.currentDrive()) + ":";
    if (!s.state.currentDir.empty()) s.state.startDir = s.state.currentDrive + s.state.currentDir;
  } catch (const PlatformError& e) {
    resumeHere(s, e, Location::StartupDrive);
  }
}

// A template that cannot be written is still in force for this run.
void templateInForce(Session& s) {
  try {
    loadTemplate(s);
  } catch (const PlatformError& e) {
    resumeHere(s, e, Location::SettingsTemplate);
    applySettings(s);
  }
}

void readSettings(Session& s) {
  try {
    if (readSettingsFile(s)) return;
  } catch (const PlatformError& e) {
    resumeHere(s, e, Location::SettingsRead);
  }
  templateInForce(s);
}

std::string centred(std::string_view text, std::size_t width) {
  std::string t(text);
  std::size_t left = t.size() < width ? (width - t.size()) / 2 : 0;
  t.insert(0, left, ' ');
  t.resize(width, ' ');
  return t;
}

void banner(Session& s) {
  constexpr std::size_t kInner = 62;
  std::string bar;
  for (std::size_t i = 0; i < kInner; ++i) bar += cp("═");
  const std::string side = cp("║");
  const std::string indent(8, ' ');
  auto framed = [&](std::string_view text) { return indent + side + centred(text, kInner) + side; };
  std::string port = s.io.describePort ? s.io.describePort(s.derived.commPortName)
                                       : "Serial port " + s.derived.commPortName;
  std::size_t cut = port.find('\n');
  std::string port2 = cut == std::string::npos ? "" : "   " + port.substr(cut + 1);
  port = port.substr(0, cut);
  const std::string lines[17] = {
      indent + cp("╔") + bar + cp("╗"),
      framed(""),
      framed("Z E P H - L I N K    " ZL_VERSION_TEXT),
      framed(""),
      framed("serial line and modem communications"),
      framed("terminal  -  XMODEM  -  WMODEM  -  host mode"),
      framed(""),
      indent + cp("╚") + bar + cp("╝"),
      "",
      "   " + port,
      port2,
      "   What you type goes to the line; what arrives is shown here.",
      "   Home shows the command summary, Alt-X leaves the program.",
      "",
      "   Settings: " + s.derived.defFilePath + "   Function keys: " + s.derived.keyFilePath,
      "",
      "",
  };
  for (const std::string& line : lines) s.con.writeLine(line);
}

void screenSetUp(Session& s) {
  s.con.setMode(0);
  normalColours(s);
  s.con.clearScreen();
  s.con.setCursor(2, 1);
  banner(s);
  s.state.firstPass = true;
}

void loadKeys(Session& s) {
  try {
    loadFunctionKeys(s);
  } catch (const PlatformError& e) {
    if (resumeHere(s, e, Location::FunctionKeys) != Resume::StartDirectory) return;
    // With the files in the start directory the decision does not come here again.
    useStartDirectory(s);
    loadKeys(s);
  }
}

// A modem has answered its init string well within this; a line that goes
// on talking (a console printing its log, a device that streams) must not
// hold the start-up: what comes after it is shown in the terminal.
constexpr int kModemAnswerPasses = 5;

void openPortAndModem(Session& s) {
  try {
    s.serial.close();
    s.serial.open(s.state.portOpenString);
    s.serial.write(s.derived.modemInitLine);
    for (int pass = 0; pass < kModemAnswerPasses && s.serial.hasInput(); ++pass) {
      s.serial.read(s.serial.bytesWaiting());
      pause(s, 1);
    }
    s.state.bufferSize = SerialPort::kBufferSize;
  } catch (const PlatformError& e) {
    resumeHere(s, e, Location::PortOpen);
  }
}

// Start-up has got through: what it has to tell goes just above the proceed
// line (below the banner on the first pass).
void proceed(Session& s) {
  constexpr int kNoticeRow = 17;
  constexpr int kProceedRow = 20;
  s.state.lastFailureCode = 0;
  s.state.lastFailureLocation = 0;
  redrawStatusLine(s);
  noteRefusedSettings(s);
  if (s.state.firstPass) {
    s.con.setCursor(kNoticeRow, 1, true);
    showNotices(s);
    s.con.setCursor(std::max(kProceedRow, s.con.cursorRow()), 1, true);
    s.state.firstPass = false;
    s.con.writeLine(proceedBanner());
  } else {
    s.con.setCursor(1, 1);
    showNotices(s);
    s.con.writeText(proceedBanner());
  }
}

}  // namespace

Next startUp(Session& s, StartStep from) {
  try {
    if (from == StartStep::Begin) {
      s.con.clearScreen();
      s.con.setCursor({}, {}, false);
      s.closeAllChannels();
      s.state.startDate = s.io.clock.date();
      findDriveAndDirectory(s);
    }
    if (from != StartStep::Keys) {
      readSettings(s);
      screenSetUp(s);
    }
    loadKeys(s);
    openPortAndModem(s);
    proceed(s);
    return Next::top();
  } catch (const ResumeAt& r) {
    return resumeLoop(s, r.where);
  }
}

void runProgram(Session& s) {
  TerminalLoop loop(s);
  Next next = startUp(s, StartStep::Begin);
  for (;;) {
    next = loop.run(next);
    if (next.entry == Entry::StartupSettings)
      next = startUp(s, StartStep::Settings);
    else if (next.entry == Entry::StartupKeys)
      next = startUp(s, StartStep::Keys);
    else
      break;
  }
  s.closeAllChannels();
}

}  // namespace zl
