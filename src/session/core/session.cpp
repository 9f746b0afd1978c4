/*
 * Ties a session to its platform services, held by reference, so the Platform must outlive it.
 */
#include "session/core/session.h"

namespace zl {

Session::Session(Platform& platform)
    : io(platform), con(platform.console), serial(platform.lines, platform.waiter) {}

void Session::closeAllChannels() {
  serial.close();
  scratch.reset();
  printer.reset();
  transmitChannel.reset();
  capture.reset();
}

}  // namespace zl
