#include "session/commands/hangup.h"

#include "console/cp437.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"
#include "transfer/transmit.h"

namespace zl {

Next hangup(Session& s) {
  // The call ends, and with it a text upload: its next records would go to
  // the modem's command interpreter instead of the remote.
  if (s.state.transmitActive) stopTransmit(s);
  bool was450 = s.serial.rate450();
  reopenPort(s);
  s.serial.write("+++\r");
  pause(s, 2);
  reopenPort(s);
  s.serial.write("ATH\r");
  s.con.pauseTicks(1);
  pause(s, 2);
  s.con.pauseTicks(2);
  // What is waiting, up to a buffer's worth: a line that never stops talking
  // must not hold the hangup.
  std::string answer;
  while (answer.size() < SerialPort::kBufferSize && s.serial.hasInput())
    answer += s.serial.read(s.serial.bytesWaiting());
  if (answer.find("OK") != std::string::npos || answer.find('0') != std::string::npos)
    s.con.writeLine(cp("═══ Hangup verified"));
  s.con.writeLine(proceedBanner());
  if (was450) {
    s.serial.apply450();
  }
  return Next::top();
}

Next sustainedBreak(Session& s) {
  int lcr = s.derived.lcrPort;
  int saved = s.serial.in(lcr);
  s.serial.out(lcr, saved | 0x40);
  s.con.pauseTicks(3);
  s.con.pauseTicks(1);
  s.serial.out(lcr, saved);
  return Next::top();
}

}  // namespace zl
