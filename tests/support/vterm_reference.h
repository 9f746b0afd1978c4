#pragma once
// libvterm's rendering of a terminal's input, as a reference to check an
// emulation against. It runs in a child process with a time limit: libvterm
// 0.1.4 crashes on some input (ESC [, 17 colons and m) and has been seen to
// spin for minutes on other input, and either must fail the test that asked,
// not end the test program or hang it.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace zl::test {

struct VtermRendering {
  bool rendered = false;             // false: see failure
  std::string failure;               // why not rendered: died, killed at the limit, ...
  std::vector<std::string> rows;     // UTF-8, trailing blanks removed
  int cursorRow = 0, cursorCol = 0;  // from 1
  bool cursorVisible = true;
};

// `bytes` fed to a fresh libvterm of `rows` x `cols` in UTF-8 mode (no
// alternate screen, as the emulation has none). The child is killed when it
// has not finished after `limit` of wall time.
VtermRendering renderWithVterm(std::string_view bytes, int rows, int cols,
                               std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace zl::test
