#pragma once
// Thrown to end the program from anywhere (Alt-X, a fatal error, SIGTERM):
// it unwinds to main, so that every RAII guard restores what it changed.

#include <string>
#include <utility>

namespace zl {

struct ProgramExit {
  explicit ProgramExit(int exitStatus, std::string text = {})
      : status(exitStatus), message(std::move(text)) {}
  int status;
  // Shown on the restored terminal after the program's screen is gone.
  std::string message;
};

}  // namespace zl
