#include "transfer/capture.h"

#include "console/control_codes.h"
#include "console/cp437.h"
#include "platform/platform_error.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/error_handler.h"
#include "session/core/session.h"
#include "transfer/xmodem_receive.h"

namespace zl {

Next startReceive(Session& s) {
  SessionState& st = s.state;
  bool xmodem = st.receiveKind == ReceiveKind::Xmodem;
  if (xmodem) {
    // A file of 128-byte records, replacing any file of that name.
    s.capture.reset();
    try {
      s.io.files.remove(st.captureFile);
      s.capture = s.io.files.open(st.captureFile, OpenMode::Random);
    } catch (const PlatformError& e) {
      // The receive is not in progress yet, so the receiver's own resumes
      // cannot come: the resume goes to the loop driver.
      resumeInLoop(s, e, Location::XmodemReceive);
    }
  } else if (st.messagesOn) {
    s.serial.writeLine(std::string(1, kBell) + "\r" + cp("═══ Ready To Receive ═══"));
  }
  st.captureStatus = " Rcv=" + st.lastReceiveSpec + std::string(17, ' ') + "Esc to Terminate" +
                     std::string(16, ' ');
  st.statusText = st.captureStatus;
  showStatus(s, st.statusText);
  st.captureActive = true;
  if (!xmodem) return Next::receive();
  xmodemReceive(s);
  return stopReceive(s);
}

Next stopReceive(Session& s) {
  SessionState& st = s.state;
  st.captureActive = false;
  st.receiveKind = ReceiveKind::Capture;
  alert(s);
  s.con.writeLine();
  s.con.writeLine(cp("═══ Receipt Of File ") + st.captureFile + cp(" Terminated ═══"));
  s.con.writeLine();
  reopenCapture(s);
  redrawStatusLine(s);
  if (st.messagesOn) s.serial.writeLine(std::string(1, kBell) + "\r" + cp("═══ File Received ═══"));
  return Next::top();
}

}  // namespace zl
