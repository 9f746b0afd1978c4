#pragma once
// Thrown to end the program from anywhere (Alt-X, a fatal error, SIGTERM):
// it unwinds to main, so that every RAII guard restores what it changed.

#include <string>

namespace zl {

struct ProgramExit {
  int status = 0;
  // Shown on the restored terminal after the program's screen is gone.
  std::string message;
};

}  // namespace zl
