#pragma once
// The kinds of terminal the program can be for the remote: the PC's own
// (with its remote screen commands), an ANSI-BBS terminal (CP437 with
// cursor counts, as bulletin boards expect), and a VT102/xterm for Linux
// hosts (UTF-8, scroll regions). What the emulation in force tells the rest
// of the program (the keys it sends, the cursor) travels in TerminalModes.

#include <optional>
#include <string_view>

namespace zl {

enum class Emulation { Pc, AnsiBbs, Vt102 };

// "PC", "ANSI-BBS", "VT102": the names the user sees.
std::string_view emulationName(Emulation e);
// The emulation a word of the phone book names ("pc", "ansi-bbs", "vt102",
// in either case).
std::optional<Emulation> emulationNamed(std::string_view word);
// The switch key's order: PC, ANSI-BBS, VT102, and PC again.
Emulation nextEmulation(Emulation e);
// What a telnet host is told the terminal is (TTYPE).
std::string_view terminalTypeOf(Emulation e);

struct TerminalModes {
  Emulation emulation = Emulation::Pc;
  bool applicationCursorKeys = false;  // the host asked for ESC O A (DECCKM)
  bool cursorHidden = false;           // the host hid the cursor (DECTCEM)
};

}  // namespace zl
