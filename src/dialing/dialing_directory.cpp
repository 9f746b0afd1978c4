#include "dialing/dialing_directory.h"

#include <optional>

#include "console/cp437.h"
#include "dialing/dial_line.h"
#include "dialing/dial_reply.h"
#include "dialing/directory_editor.h"
#include "dialing/directory_screen.h"
#include "dialing/directory_store.h"
#include "dialing/strip_text.h"
#include "serial/open_text.h"
#include "session/core/apply_settings.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/line_editor.h"
#include "session/core/notices.h"
#include "session/core/session.h"

namespace zl {

namespace {

constexpr int kReplyRow = 21;
constexpr int kReplyColumn = 14;
constexpr int kMaxManualNumber = 36;
constexpr int kMessageRow = 20;
constexpr std::size_t kMessageWidth = 79;

// The reply at the prompt; entry numbers outside the directory are refused
// there.
DialReply readReply(Session& s) {
  for (;;) {
    s.con.setCursor(kReplyRow, kReplyColumn, true);
    std::string typed = editLine(s, 3, EditMode::Dial);
    DialReply reply = parseDialReply(typed);
    if (reply.kind != DialReply::Kind::Entry || (reply.entry >= 1 && reply.entry <= kDirEntryCount))
      return reply;
    s.con.beep();
    s.con.setCursor(kReplyRow, kReplyColumn);
    s.con.writeText(std::string(typed.size(), ' '));
  }
}

// The entry's line parameters, echo, messages, strip set and pacing. False
// when the port refused its parameters or a strip code is no character: the
// handler has said so, and the revise prompt follows.
bool putEntryInForce(Session& s, const DialEntry& e) {
  SessionState& st = s.state;
  CommParams line;
  std::string openString;
  try {
    s.serial.close();
    // Parameters the open string would refuse (a baud that is no number)
    // fail here as the open itself would.
    line = entryCommParams(e);
    openString = openText(s.derived.commPortName, line.text(), s.derived.commInitText);
    s.serial.open(openString);
  } catch (const PlatformError& error) {
    // The port stays closed, but the parameters in force stay the last
    // good ones: hangup and redial reopen the port with them.
    resumeHere(s, error, Location::DialOpen);
    return false;
  }
  st.comm = line;
  st.portOpenString = openString;
  st.echoOn = e.entryEcho == 'Y';
  st.messagesOn = e.entryMessages == 'Y';
  std::optional<StripEntries> strip = stripEntries(e.entryStripCount, e.entryStripText);
  if (!strip) {
    resumeHere(s, PlatformError(ErrorCode::IllegalFunction, "strip code below 0"),
               Location::DialStrip);
    return false;
  }
  st.stripCount = strip->count;
  st.stripChars = strip->stripChars;
  st.replaceChars = strip->replaceChars;
  st.pacingSpec = pacingSuffix(e);
  return true;
}

// The terminal's screen again, with its status line (the directory used row
// 25).
void clearForTerminal(Session& s) {
  s.con.clearScreen();
  redrawStatusLine(s);
}

// Dials entry `reply.entry`; nothing when the revise prompt is to follow.
std::optional<Next> dialEntry(Session& s, DirectoryStore& dir, const DialReply& reply) {
  // The handler's message names the entry as typed, without its prefixes.
  s.state.inputLine = reply.text;
  const DialEntry e = dir.read(entryRecord(reply.entry));
  if (!putEntryInForce(s, e)) return std::nullopt;
  clearForTerminal(s);
  s.con.writeLine(cp("═══ Dialing ") + e.entryName);
  DialingMemory& m = s.state.dialing;
  s.state.redialNumber = withLongDistance(phoneNumber(e), reply, m);
  m.dialedName = e.entryName;
  dialNumber(s, s.state.redialNumber);
  dir.close();
  reopenCapture(s);
  return Next::top();
}

Next manualDial(Session& s) {
  Console& con = s.con;
  DialingMemory& m = s.state.dialing;
  con.writeText(cp("═══ Dial Phone #:"));
  std::string typed = editLine(s, kMaxManualNumber, EditMode::Plain);
  con.writeLine();
  m.dialedName.clear();
  if (typed.size() < 2) {
    con.writeLine("(cancelled)");
    con.writeLine(proceedBanner());
    con.setCursor({}, {}, true);
    return Next::top();
  }
  s.state.redialNumber = manualNumber(typed, m);
  useDefaults(s);
  reopenPort(s);
  dialNumber(s, s.state.redialNumber);
  con.writeLine();
  con.setCursor({}, {}, true);
  return Next::top();
}

// The directory file; one that cannot be opened ends the command through
// the error handler.
DirectoryStore openDirectory(Session& s) {
  try {
    return DirectoryStore(s);
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::DialDirectory);
  }
}

}  // namespace

Next dialingDirectory(Session& s) {
  alert(s);
  DirectoryStore dir = openDirectory(s);
  int& page = s.state.dialing.dirPage;
  if (page == 0) page = 1;
  // A foreign file kept aside is told once, in the message row.
  std::string kept = dir.keptAs().empty()
                         ? std::string()
                         : keptAsideNotice(s.derived.dirFilePath, dir.keptAs(), "directory");
  bool revise = false;
  for (;;) {
    if (revise) reviseDirectory(s, dir);
    showDirectory(s, dir);
    if (!kept.empty()) {
      s.con.setCursor(kMessageRow, 1);
      s.con.writeText(kept.substr(0, kMessageWidth));
      kept.clear();
    }
    const DialReply reply = readReply(s);
    revise = false;
    switch (reply.kind) {
      case DialReply::Kind::Revise:
        revise = true;
        break;
      case DialReply::Kind::NextPage:
        page = page % kPageCount + 1;
        break;
      case DialReply::Kind::PreviousPage:
        page = page == 1 ? kPageCount : page - 1;
        break;
      case DialReply::Kind::Exit:
        reopenCapture(s);
        clearForTerminal(s);
        s.con.writeLine(proceedBanner());
        return Next::top();
      case DialReply::Kind::Manual:
        dir.close();
        reopenCapture(s);
        clearForTerminal(s);
        return manualDial(s);
      case DialReply::Kind::Entry:
        if (std::optional<Next> next = dialEntry(s, dir, reply)) return *next;
        revise = true;
        break;
    }
  }
}

}  // namespace zl
