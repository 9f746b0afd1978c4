#pragma once
// Thrown to end the program from anywhere (Alt-X, a fatal error, SIGTERM):
// it unwinds to main, so that every RAII guard restores what it changed.

namespace zl {

struct ProgramExit {
  int status = 0;
};

}  // namespace zl
