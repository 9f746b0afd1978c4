#include "session/core/apply_settings.h"

#include <optional>

#include "platform/platform_error.h"
#include "serial/line_control.h"
#include "serial/open_text.h"
#include "session/core/error_handler.h"
#include "session/core/line_settings.h"
#include "session/core/session.h"

namespace zl {

namespace {

// "Y" stays "Y"; anything else becomes "N".
bool yesNo(std::string& value) {
  value = toUpper(value);
  if (value == "Y") return true;
  value = "N";
  return false;
}

// A character code setting: outside 0-255 it becomes "0". Returns the code.
int characterCode(std::string& value) {
  int code = textInt(value);
  if (code < 0 || code > 255) {
    value = "0";
    code = 0;
  }
  if (code == 0) value = "0";
  return code;
}

void applyPrinter(Session& s) {
  s.derived.printPortName = s.settings.value(kPrintPort);
  s.derived.printInitString = s.settings.value(kPrintInit);
  try {
    s.io.printers.setWidth(s.derived.printPortName, textInt(s.settings.value(kPrintWidth)));
  } catch (const PlatformError& e) {
    resumeHere(s, e, Location::PrinterSettings);  // the step is left out
  }
}

}  // namespace

void applySettings(Session& s) {
  SessionSettings& set = s.settings;
  Derived& d = s.derived;
  // The port opens with the settings' own texts, but a value it would
  // refuse gives way to the template's for this run; the setting keeps what
  // the user wrote.
  const LineSettings line = usableLineSettings(set);
  d.refusedSettings = line.refused;
  if (std::optional<CommParams> comm = readCommParams(line.parameters)) d.defaultComm = *comm;
  d.defaultEcho = yesNo(set.value(kEcho));
  d.defaultMessages = yesNo(set.value(kMessages));

  d.defaultStripCount = 0;
  for (int k = 0; k < 3; ++k) {
    int code = characterCode(set.value(kStrip1 + 2 * k));
    d.defaultStrip[k] = std::string(1, static_cast<char>(code));
    if (code != 0) ++d.defaultStripCount;
  }
  for (int k = 0; k < 3; ++k) {
    int code = characterCode(set.value(kReplace1 + 2 * k));
    d.defaultReplace[k] = code == 0 ? std::string() : std::string(1, static_cast<char>(code));
  }
  const std::string& pacing = set.value(kPacing);
  d.defaultPacing = pacing.empty() ? std::string() : "=P" + pacing;

  d.fileDrive =
      set.value(kDefaultDrive) == s.state.unusableDrive ? std::string() : set.value(kDefaultDrive);
  const std::string& drive = d.fileDrive;
  // Start-up reads the settings from the start directory alone, so they are
  // written back there whatever "Default drive" says.
  d.defFilePath = "ra-comm.def";
  d.dirFilePath = drive + "ra-comm.dir";
  d.keyFilePath = drive + "ra-comm.key";
  d.errorLogPath = drive + "ZLK-ERR.DOC";
  const std::string& dump = set.value(kScreendumpFile);
  d.screendumpPath = dump.find(':') != std::string::npos ? dump : drive + dump;

  s.state.alarmColumn = textInt(set.value(kMarginWidth));
  d.redialDelaySeconds = textInt(set.value(kRedialDelay));
  d.connectText = set.value(kConnectPrompt);

  set.value(kLine25Help) = toUpper(set.value(kLine25Help));
  d.line25HelpOn = set.value(kLine25Help) != "N";

  s.state.fgColour = textInt(set.value(kForeground));
  s.state.bgColour = textInt(set.value(kBackground));
  s.state.highColour = textInt(set.value(kHighIntensity));

  applyPrinter(s);
  set.value(kConnectPrompt) = toUpper(set.value(kConnectPrompt));

  d.commPortName = line.port;
  int base = registerBase(d.commPortName);
  d.lsrPort = base + kLineStatus;
  d.lcrPort = base + kLineControl;
  d.msrPort = base + kModemStatus;

  d.commInitText = line.options;
  d.defaultOpenString = openText(d.commPortName, line.parameters, d.commInitText);

  d.modemInitLine = set.value(kModemInit) + "\r";
  const std::string& subst = set.value(kCrSubst);
  d.crSubstChar = subst.empty() ? std::string() : subst.substr(0, 1);

  useDefaults(s);
}

std::string ownFilePath(Session& s, std::string_view path) {
  const std::string& start = s.state.startDir;
  std::string given(path);
  if (start.size() < 3 || path.find_first_of("\\/") != std::string_view::npos) return given;
  const bool named = path.size() >= 2 && path[1] == ':';
  const std::string drive = named ? toUpper(path.substr(0, 2)) : start.substr(0, 2);
  // Every drive but the start drive begins in its root.
  std::string dir = drive == start.substr(0, 2) ? start.substr(2) : "\\";
  if (!dir.ends_with('\\')) dir += '\\';
  std::string anchored = drive + dir + std::string(path.substr(named ? 2 : 0));
  try {
    if (s.io.files.hostPath(given) == s.io.files.hostPath(anchored)) return given;
  } catch (const PlatformError&) {
    return given;  // a drive that is not there: the open says so
  }
  return anchored;
}

void useStartDirectory(Session& s) {
  s.state.unusableDrive = s.settings.value(kDefaultDrive);
  applySettings(s);
}

void useDefaults(Session& s) {
  const Derived& d = s.derived;
  SessionState& st = s.state;
  // The parameters in force go with the open text, or a transfer's check
  // for 8 data bits would judge a line that is no longer there.
  st.portOpenString = d.defaultOpenString;
  st.comm = d.defaultComm;
  st.echoOn = d.defaultEcho;
  st.messagesOn = d.defaultMessages;
  st.stripCount = d.defaultStripCount;
  st.stripChars = d.defaultStrip;
  st.replaceChars = d.defaultReplace;
  st.pacingSpec = d.defaultPacing;
}

}  // namespace zl
