/*
 * Writes the dialing command and number as one line, then records the call's start.
 */
#include "dialing/dial_line.h"

#include "session/core/seconds_clock.h"
#include "session/core/session.h"

namespace zl {

void dialNumber(Session& s, const std::string& number) {
  s.serial.writeLine(s.state.dialing.dialCommand + number);
  s.state.dialing.callStartTime = timeOfDayText(s);
}

}  // namespace zl
