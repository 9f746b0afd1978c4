#pragma once
// libvterm's rendering of a terminal's input, as a reference to check an
// emulation against. It runs in a child process: libvterm 0.1.4 crashes on
// some input (ESC [, 17 colons and m), and a crash must fail the test that
// asked, not end the test program.

#include <string>
#include <string_view>
#include <vector>

namespace zl::test {

struct VtermRendering {
  bool rendered = false;             // false: libvterm died on the bytes
  std::vector<std::string> rows;     // UTF-8, trailing blanks removed
  int cursorRow = 0, cursorCol = 0;  // from 1
  bool cursorVisible = true;
};

// `bytes` fed to a fresh libvterm of `rows` x `cols` in UTF-8 mode (no
// alternate screen, as the emulation has none).
VtermRendering renderWithVterm(std::string_view bytes, int rows, int cols);

}  // namespace zl::test
