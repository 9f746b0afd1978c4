/*
 * Opens, closes and flushes the serial line, the transmit file and the capture file around the
 * work of commands and transfers. Most functions pass a PlatformError to resumeInLoop() with the
 * location it belongs to; releaseXoff() and openTransmitChannel() let it through to their caller.
 */
#include "session/core/channels.h"

#include "console/control_codes.h"
#include "session/core/error_handler.h"
#include "session/core/session.h"

namespace zl {

void reopenPort(Session& s) {
  try {
    s.serial.close();
    s.serial.open(s.state.portOpenString);
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::Hangup);
  }
}

void releaseXoff(Session& s) {
  if (!s.state.xoffSent) return;
  // Cleared before the write, so one XOFF is answered by one XON at most, even if the write fails.
  s.state.xoffSent = false;
  s.serial.write(std::string_view(&kXon, 1));
}

void openTransmitChannel(Session& s) {
  s.transmitChannel = s.io.files.open(s.state.transmitFile, OpenMode::Read);
}

void restoreChannel3(Session& s) {
  s.transmitChannel.reset();
  if (!s.state.transmitActive) return;
  try {
    openTransmitChannel(s);
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::Transmit);
  }
}

void writeCapture(Session& s, std::string_view text) {
  // Both tests are needed: when reopenCapture() fails to open the file, captureActive can still be
  // set with no channel behind it.
  if (!s.state.captureActive || !s.capture) return;
  try {
    s.capture->write(text);
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::Capture);
  }
}

void flushCapture(Session& s) {
  if (!s.capture) return;
  try {
    s.capture->flush();
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::Capture);
  }
}

void reopenCapture(Session& s) {
  flushCapture(s);
  s.capture.reset();
  if (!s.state.captureActive) return;
  try {
    s.capture = s.io.files.open(s.state.captureFile, OpenMode::Append);
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::Capture);
  }
}

}  // namespace zl
