/*
 * Reads the tty's whole termios2 first, so that a rate change writes its other settings back as
 * they were.
 */
#include "serial/tty_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace zl {

bool setExactSpeed(int fd, long baud) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  // The input rate has its own code bits, IBSHIFT above the output ones.
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = static_cast<speed_t>(baud);
  t.c_ospeed = static_cast<speed_t>(baud);
  return ioctl(fd, TCSETS2, &t) == 0;
}

std::optional<long> exactOutputSpeed(int fd) {
  termios2 t{};
  if (ioctl(fd, TCGETS2, &t) != 0) return std::nullopt;
  return static_cast<long>(t.c_ospeed);
}

}  // namespace zl
