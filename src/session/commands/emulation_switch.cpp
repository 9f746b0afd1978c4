/*
 * Puts the next emulation into use, then announces it by name; next is worked out once, so the
 * title names the one just set.
 */
#include "session/commands/emulation_switch.h"

#include <string>

#include "console/cp437.h"
#include "session/core/command_services.h"
#include "session/core/session.h"
#include "session/remote/emulations.h"

namespace zl {

Next switchEmulation(Session& s) {
  alert(s);
  Emulation next = nextEmulation(s.state.terminal.emulation);
  useEmulation(s, next);
  s.con.writeLine();
  s.con.writeLine(cp("═══ Emulation: ") + std::string(emulationName(next)) + cp(" ═══"));
  return finishCommand(s);
}

}  // namespace zl
