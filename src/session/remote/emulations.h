#pragma once
// The interpreters of the three emulations, owned by the terminal loop: the
// PC's (RemoteParser, with the receive steps around it), ANSI-BBS and
// VT102, of which the one in force (the session's terminal modes) reads
// the remote's bytes. A change of emulation starts the new one afresh on
// the screen as it stands.
//
// A call to a number that the phone book gives an emulation of its own
// switches to it when the carrier comes, and back when the carrier goes.

#include <optional>

#include "console/emulation.h"
#include "console/vt_screen.h"
#include "session/core/session.h"
#include "session/remote/ansi_bbs_parser.h"
#include "session/remote/remote_parser.h"
#include "session/remote/utf8_reader.h"
#include "session/remote/vt102_parser.h"

namespace zl {

// Puts `e` in force: the host's key and cursor modes start afresh, a telnet
// host is told the terminal type, and for ANSI-BBS or VT102 the screen goes
// to 80-column text.
void useEmulation(Session& s, Emulation e);

class Emulations {
 public:
  explicit Emulations(Console& con) : screen_(con) {}

  // Before each received byte: the carrier it came with. Follows the
  // emulation in force, and switches for a call that brings its own.
  void prepare(Session& s, bool carrier) {
    if (carrier != carrier_) carrierChanged(s, carrier);
    if (s.state.terminal.emulation != current_) follow(s.state.terminal.emulation);
  }
  // The PC emulation's interpreter (the receive steps drive it themselves).
  RemoteParser& pc() { return pc_; }
  // True when the ANSI-BBS or VT102 interpreter reads the bytes: that
  // emulation is in force and graphics are on (Alt-B shows sequences as text
  // in every emulation).
  bool readsBytes(const Session& s) const {
    return current_ != Emulation::Pc && !s.state.graphicsOff;
  }
  // A byte for the ANSI-BBS or VT102 interpreter, carried out at once.
  void take(Session& s, char c);
  // While VT102 shows sequences as text (Alt-B) its line is still UTF-8:
  // true for a byte of a character above 127, which is shown as itself;
  // false for one the receive steps show as in the PC emulation.
  bool showsUtf8(Session& s, char c) {
    return current_ == Emulation::Vt102 && s.state.graphicsOff && showUtf8(s, c);
  }

 private:
  bool showUtf8(Session& s, char c);
  void carrierChanged(Session& s, bool carrier);
  void follow(Emulation e);

  Emulation current_ = Emulation::Pc;
  RemoteParser pc_;
  AnsiBbsParser bbs_;
  Vt102Parser vt_;
  VtScreen screen_;
  Utf8Reader shownText_;  // the characters shown while sequences are text
  bool carrier_ = false;
  std::optional<Emulation> beforeCall_;  // to go back to when the call ends
};

}  // namespace zl
