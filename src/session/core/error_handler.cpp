#include "session/core/error_handler.h"

#include "session/core/error_act.h"
#include "session/core/session.h"

namespace zl {

ErrorFacts errorFacts(const Session& s) {
  const SessionState& st = s.state;
  ErrorFacts f;
  f.xmodemReceive = st.captureActive && st.receiveKind == ReceiveKind::Xmodem;
  f.xmodemSend = st.transmitActive && st.transmitKind == TransmitKind::Xmodem;
  f.captureActive = st.captureActive;
  f.printerOn = st.printerOn;
  // A failure within a WMODEM exchange arises at one of the exchange's own
  // locations, which the decision tells apart: wmodemExchange stays false.
  f.crSubstBang = s.derived.crSubstChar == "!";
  f.fileSpecIsLog = st.fileSpec == "ZLK-ERR.DOC";
  f.dialEntry = st.inputLine;
  f.dumpPath = s.derived.screendumpPath;
  f.commPort = s.derived.commPortName;
  f.lineGone = s.serial.deviceGone();
  f.settingsPath = s.derived.defFilePath;
  f.keyPath = s.derived.keyFilePath;
  f.dirPath = s.derived.dirFilePath;
  f.fileDrive = s.derived.fileDrive;
  return f;
}

Resume handleError(Session& s, const PlatformError& e, Location where) {
  ErrorFacts facts = errorFacts(s);
  facts.detail = e.detail();
  // A device that went away while nothing read the line (a prompt, a menu)
  // may be back when the failure is reported: still a loss to tell.
  if (s.serial.takeDeviceLoss() && !facts.lineGone) facts.lineGone = facts.lineBack = true;
  SessionState& st = s.state;
  facts.repeated =
      st.lastFailureCode == e.number() && st.lastFailureLocation == locationNumber(where);
  st.lastFailureCode = e.number();
  st.lastFailureLocation = locationNumber(where);
  return act(s, decideError(e.code(), where, facts));
}

Resume resumeHere(Session& s, const PlatformError& e, Location where) {
  Resume r = handleError(s, e, where);
  if (!resumesAt(where).local.has(r)) throw ResumeAt{r};
  return r;
}

void resumeInLoop(Session& s, const PlatformError& e, Location where) {
  throw ResumeAt{handleError(s, e, where)};
}

}  // namespace zl
