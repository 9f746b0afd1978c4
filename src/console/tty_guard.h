#pragma once
// Puts the user's terminal in raw mode on the alternate screen for the life of
// the program and restores it afterwards, also when the program crashes or
// ends in std::terminate; a crash or std::terminate first writes out what
// files hold in their write buffers (WriteBehind).

#include <signal.h>
#include <termios.h>

#include <exception>
#include <functional>

#include "platform/platform_error.h"

namespace zl {

class TtyGuard {
 public:
  // Does nothing unless both descriptors are terminals (see active()).
  TtyGuard(int inFd, int outFd);
  ~TtyGuard();
  TtyGuard(const TtyGuard&) = delete;
  TtyGuard& operator=(const TtyGuard&) = delete;

  // False when the program has no terminal to run in.
  bool active() const { return active_; }

  // Before the program stops (job control): the terminal as on exit.
  void suspend();
  // After it continues: raw mode on the alternate screen again (its content
  // is gone: the caller redraws it). Settings the user changed while the
  // program was stopped are what it restores from then on.
  void resume();

 private:
  int inFd_;
  int outFd_;
  bool active_ = false;
  termios saved_{};
  struct sigaction savedActions_[5]{};
};

// While it lives, std::terminate (an exception that nothing catches, or one
// thrown where none may be) first restores the terminal of the active
// TtyGuard, then calls `lastWords` with the error code of the exception (its
// PlatformError code, else kInternalError), then ends the program as the
// handler before it would have.
class TerminateGuard {
 public:
  // The run-time's "Internal error": any failure that is not a platform's.
  static constexpr ErrorCode kInternalError = static_cast<ErrorCode>(51);

  explicit TerminateGuard(std::function<void(ErrorCode)> lastWords);
  ~TerminateGuard();
  TerminateGuard(const TerminateGuard&) = delete;
  TerminateGuard& operator=(const TerminateGuard&) = delete;

 private:
  [[noreturn]] static void onTerminate();

  std::function<void(ErrorCode)> lastWords_;
  std::terminate_handler previous_;
};

}  // namespace zl
