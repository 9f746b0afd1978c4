#pragma once
// What a typed key sends to the line in each emulation, where it is not a
// command: the PC sends its own codes (and nothing for keys it has none
// for), an ANSI-BBS terminal the sequences bulletin boards read, a VT102 /
// xterm what Linux's terminfo for xterm expects (ESC O for the cursor keys
// once the host asked for application mode, DEL for Backspace, UTF-8 text).

#include <optional>
#include <string>
#include <string_view>

#include "console/emulation.h"

namespace zl {

// The bytes of an extended key (by PC scan code) that no command takes, or
// whose command is sending the PC's code for it (the arrows, Del); nothing
// when the emulation sends nothing of its own for it.
std::optional<std::string> keySequence(const TerminalModes& modes, int scanCode);

// Typed text (CP437) as the line receives it: in VT102 the characters above
// 127 as UTF-8, elsewhere unchanged.
std::string typedBytes(Emulation e, std::string_view cp437);

// What the Backspace key sends.
std::string_view backspaceBytes(Emulation e);

}  // namespace zl
