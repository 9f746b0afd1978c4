#pragma once
// Any baud rate on a tty through the kernel's termios2 and BOTHER, which
// <termios.h> cannot express (450 baud). Kept apart from the termios code
// because <asm/termbits.h> and <termios.h> cannot be included together.

#include <optional>

namespace zl {

// Sets the input and output rate of the tty to `baud` exactly, leaving the
// rest of its settings. False when the driver refuses termios2 (errno tells).
bool setExactSpeed(int fd, long baud);

// The tty's output rate, or nothing when the driver refuses termios2.
std::optional<long> exactOutputSpeed(int fd);

}  // namespace zl
