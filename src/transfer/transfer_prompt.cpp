#include "transfer/transfer_prompt.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "console/control_codes.h"
#include "console/cp437.h"
#include "console/keys.h"
#include "console/number_text.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/key_strings.h"
#include "session/core/line_editor.h"
#include "session/core/session.h"
#include "session/core/settings.h"
#include "transfer/capture.h"
#include "transfer/file_listing.h"
#include "transfer/transmit.h"
#include "transfer/xmodem_cycle.h"

namespace zl {

namespace {

constexpr int kSpecColumn = 18;
constexpr int kMaxSpecLength = 128;

bool receiving(const Session& s) {
  return s.state.scanCode == scan::kPgDn;
}
bool transmitting(const Session& s) {
  return s.state.scanCode == scan::kPgUp;
}

// The whole text last typed at this command's prompt; Alt-R and Alt-Y
// recall the last specification of any prompt.
std::string* lastSpec(Session& s) {
  SessionState& st = s.state;
  switch (st.scanCode) {
    case scan::kPgDn:
      return &st.lastReceiveSpec;
    case scan::kPgUp:
      return &st.lastTransmitSpec;
    case scan::kAltV:
      return &st.lastViewSpec;
    default:
      return nullptr;
  }
}

// The first key: the text to edit, or nothing for Enter and Backspace.
std::optional<std::string> firstKey(Session& s) {
  for (;;) {
    Key key = s.con.waitKey();
    // Esc cancels as Enter does: a name that began with it would name a file
    // with an Esc in it.
    if (key == kCarriageReturn || key == kBackspace || key == kEscape) return std::nullopt;
    if (isExtended(key)) {
      if (const std::string* text = functionKeyString(s, scanOf(key))) return *text;
      s.con.beep();
      continue;
    }
    if (key == ' ') {
      std::string* last = lastSpec(s);
      return last ? *last : s.state.fileSpec;
    }
    return key.text();
  }
}

// Options after the "=": the transfer kinds and their values, then the
// checks against the line. Returns where the command goes instead of
// opening the file, if anywhere.
std::optional<Next> applyOptions(Session& s, const std::string& options) {
  SessionState& st = s.state;
  if (options == "B") st.transmitKind = TransmitKind::Binary;
  // One WMODEM transfer of the file, run by the loop's driver: a send for
  // PgUp, a fetch for PgDn. The file commands take no transfer (a fetch
  // would write over the file they name).
  if (options == "N" && (receiving(s) || transmitting(s))) return Next::wmodemTransfer();
  if (!options.empty() && options[0] == 'X') {
    if (receiving(s)) st.receiveKind = ReceiveKind::Xmodem;
    if (transmitting(s)) st.transmitKind = TransmitKind::Xmodem;
  }
  st.rxTimeoutTicks = kDefaultRxTimeoutTicks;
  if (options.size() > 1 && st.receiveKind == ReceiveKind::Xmodem) {
    st.rxTimeoutTicks =
        std::clamp(textValue(options.substr(1)) * kXmodemTicksPerSecond, 37.0, 1295.0);
  }
  if (st.receiveKind == ReceiveKind::Xmodem) {
    s.con.writeLine("Timing=" + numberText(std::round(st.rxTimeoutTicks / kXmodemTicksPerSecond)) +
                    "Sec  [TAB] to change");
  }
  if (!options.empty() && options[0] == 'P') {
    st.transmitKind = TransmitKind::Paced;
    st.pacingText = options.substr(1);
    st.pacingValue = textValue(st.pacingText);
  }
  bool xmodem = st.transmitKind == TransmitKind::Xmodem || st.receiveKind == ReceiveKind::Xmodem;
  if ((st.transmitKind == TransmitKind::Binary || xmodem) && st.comm.dataBits != 8) {
    s.con.beep();
    s.con.writeLine("*** You must communicate at 8 DATA BITS for binary or XMODEM ***");
    return Next::lineParameters();
  }
  if (xmodem && st.stripCount != 0) {
    s.con.beep();
    s.con.writeLine("*** Stripping disabled for XMODEM ***");
    st.stripCount = 0;
  }
  return std::nullopt;
}

// Opens fileSpec on the command's channel and hands over; nothing when the
// prompt is to start again.
std::optional<Next> openAndHandOver(Session& s, HandOver handOver) {
  SessionState& st = s.state;
  try {
    if (receiving(s)) {
      s.capture.reset();
      s.capture = s.io.files.open(st.fileSpec, OpenMode::Append);
    } else {
      s.transmitChannel.reset();
      s.transmitChannel = s.io.files.open(st.fileSpec, OpenMode::Read);
    }
  } catch (const PlatformError& e) {
    if (!receiving(s)) restoreChannel3(s);
    resumeHere(s, e, Location::PromptOpen);  // the prompt starts again
    return std::nullopt;
  }
  s.con.writeLine(std::string(st.fileSpec.size() + 24, '\xCD'));
  return handOver(s);
}

// One pass of the prompt from its first step; nothing when it starts again.
std::optional<Next> promptOnce(Session& s, HandOver handOver) {
  SessionState& st = s.state;
  // Each try starts as a plain capture or text send: the options of a try
  // that failed to open do not hold for the next one.
  if (receiving(s)) st.receiveKind = ReceiveKind::Capture;
  if (transmitting(s)) st.transmitKind = TransmitKind::Text;
  st.pacingOffered = false;
  s.con.writeText("   specification:");
  std::optional<std::string> text = firstKey(s);
  if (!text) {
    st.inputLine.clear();
    st.fileSpec.clear();
    s.con.writeLine();
    return cancelCommand(s);
  }
  for (;;) {
    s.con.writeText(*text);
    st.fileSpec = toUpper(editLine(s, kMaxSpecLength, EditMode::Plain, *text));
    s.con.writeLine();
    s.con.setCursor({}, {}, true);
    if (st.fileSpec.empty()) return cancelCommand(s);
    if (std::string* last = lastSpec(s)) *last = st.fileSpec;
    if (st.fileSpec.starts_with("?")) {
      listFiles(s);
      return std::nullopt;
    }
    if (st.fileSpec.starts_with("//")) {
      st.listDrive = st.currentDrive;
      showFreeSpace(s);
      return std::nullopt;
    }
    if (st.fileSpec.find('=') != std::string::npos) break;
    if (!transmitting(s) || st.pacingSpec.empty() || st.pacingOffered)
      return openAndHandOver(s, handOver);
    // Offer the pacing in force: what was typed with the suffix, to edit.
    st.pacingOffered = true;
    *text = st.fileSpec + st.pacingSpec;
    s.con.setCursor(s.con.cursorRow() - 1, kSpecColumn);
    s.con.beep();
  }
  std::size_t eq = st.fileSpec.find('=');
  std::string options = st.fileSpec.substr(eq + 1);
  st.fileSpec.erase(eq);
  if (std::optional<Next> elsewhere = applyOptions(s, options)) return elsewhere;
  return openAndHandOver(s, handOver);
}

Next beginReceive(Session& s) {
  s.state.captureFile = s.state.fileSpec;
  return startReceive(s);
}

// The terminal loop's transmitter takes it from here: a text send goes on
// from one pass of the loop to the next.
Next beginTransmit(Session& s) {
  s.state.transmitFile = s.state.fileSpec;
  return Next::startTransmit();
}

}  // namespace

Next askFileSpec(Session& s, HandOver handOver) {
  for (;;) {
    if (std::optional<Next> next = promptOnce(s, handOver)) return *next;
  }
}

Next receiveFileCommand(Session& s) {
  if (s.state.captureActive) return stopReceive(s);
  alert(s);
  s.con.writeLine();
  s.con.writeLine(cp("══════ Receive a File ══════"));
  return askFileSpec(s, beginReceive);
}

Next transmitFileCommand(Session& s) {
  if (s.state.transmitActive) return stopTransmit(s);
  alert(s);
  s.con.writeLine();
  s.con.writeLine(cp("══════ Transmit a File ══════"));
  return askFileSpec(s, beginTransmit);
}

}  // namespace zl
