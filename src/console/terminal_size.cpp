/*
 * Reads the window size by ioctl; failure or a zero count yields the defaults.
 */
#include "console/terminal_size.h"

#include <sys/ioctl.h>

namespace zl {

TerminalSize terminalSize(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
}

}  // namespace zl
