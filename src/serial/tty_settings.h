#pragma once
// The termios settings of the program's serial line: raw 8-bit transfer
// (no echo, no line editing, no translation, no flow control), reads on
// without carrier, DTR dropped on close, and the framing of a LineConfig.

#include <termios.h>

#include <optional>

#include "serial/open_string.h"

namespace zl {

// Sets everything but the speed. With `parityCheck` received bytes with a
// parity error are read as NUL. Framing a tty cannot have throws 64.
void applyLineSettings(termios& t, const LineConfig& line, bool parityCheck);

// The termios code of a standard rate; nothing for others (450).
std::optional<speed_t> standardRate(long baud);

}  // namespace zl
