#include "dialing/dial_line.h"

#include "session/error_handler.h"
#include "session/seconds_clock.h"
#include "session/session.h"

namespace zl {

void dialNumber(Session& s, const std::string& number) {
  s.serial.writeLine(s.state.dialing.dialCommand + number);
  s.state.dialing.callStartTime = timeOfDayText(s);
}

void reopenLine(Session& s, const std::string& openString) {
  try {
    s.serial.close();
    s.serial.open(openString);
  } catch (const PlatformError& e) {
    resumeInLoop(s, e, Location::Hangup);
  }
}

}  // namespace zl
