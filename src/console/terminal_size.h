#pragma once
#include <compare>

namespace zl {

// The user's terminal in character cells, and in pixels when it tells them.
struct TerminalSize {
  int cols = 80;
  int rows = 25;
  int pixelWidth = 0;  // 0: unknown
  int pixelHeight = 0;
  bool operator==(const TerminalSize&) const = default;
};

// The size of the terminal on `fd`; 80 x 25 when it cannot be asked.
TerminalSize terminalSize(int fd);

}  // namespace zl
