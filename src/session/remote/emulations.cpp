/*
 * Switches between the interpreters and hands them the remote's bytes. useEmulation only records
 * the choice in the session; the interpreter itself changes when prepare() next sees the
 * difference and calls follow. As prepare() looks at the carrier first, a switch made there
 * already holds for the byte that came with it.
 */
#include "session/remote/emulations.h"

#include <string>

#include "console/cp437.h"
#include "serial/modem/built_in_modem.h"
#include "session/core/printer_echo.h"
#include "session/core/session.h"
#include "session/remote/remote_effects.h"
#include "session/remote/screen_effects.h"

namespace zl {

void useEmulation(Session& s, Emulation e) {
  s.state.terminal = TerminalModes{e};
  if (s.io.modem) s.io.modem->setTerminalType(std::string(terminalTypeOf(e)));
  if (e != Emulation::Pc && (s.con.mode() != 0 || s.con.width() != 80)) s.con.setMode(0);
}

void Emulations::follow(Emulation e) {
  current_ = e;
  // Also on the way out: a command it was collecting must not go on
  // taking the bytes raw.
  pc_ = RemoteParser{};
  shownText_.reset();
  switch (e) {
    case Emulation::Pc:
      break;
    case Emulation::AnsiBbs:
      bbs_.reset();
      screen_.reset();
      break;
    case Emulation::Vt102:
      vt_.reset();
      screen_.reset();
      break;
  }
}

void Emulations::carrierChanged(Session& s, bool carrier) {
  carrier_ = carrier;
  if (!carrier) {
    pc_.carrierLost();
    carryOut(s, pc_.actions());
  }
  // Stays empty when the carrier goes, so that the second branch below can restore what
  // beforeCall_ holds.
  std::optional<Emulation> wanted;
  if (carrier && s.io.modem) wanted = s.io.modem->callEmulation();
  if (wanted) {
    beforeCall_ = s.state.terminal.emulation;
    useEmulation(s, *wanted);
  } else if (!carrier && beforeCall_) {
    useEmulation(s, *beforeCall_);
    beforeCall_.reset();
  }
}

// Callers check readsBytes() first: with the PC emulation in force the byte would go to the VT102
// interpreter.
void Emulations::take(Session& s, char c) {
  if (current_ == Emulation::AnsiBbs) {
    bbs_.take(c);
    carryOut(s, screen_, bbs_.actions());
  } else {
    vt_.take(c);
    carryOut(s, screen_, vt_.actions());
  }
}

bool Emulations::showUtf8(Session& s, char c) {
  auto b = static_cast<unsigned char>(c);
  if (b < 0x80 && !shownText_.pending()) return false;
  Utf8Reader::Step step = shownText_.take(b);
  if (step.character) {
    s.con.writeChar(*step.character);
    if (s.state.printerOn)
      printerEcho(s, std::string(1, static_cast<char>(cp437CodeOf(*step.character).value_or('?'))));
  }
  // With readAgain the byte is not used up yet, so it is judged afresh, and a plain one can then
  // be left to the receive steps.
  return !step.readAgain || showsUtf8(s, c);
}

}  // namespace zl
