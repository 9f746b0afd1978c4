#pragma once
// Puts the user's terminal in raw mode on the alternate screen for the life of
// the program and restores it afterwards, also when the program crashes.

#include <signal.h>
#include <termios.h>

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

 private:
  int inFd_;
  int outFd_;
  bool active_ = false;
  termios saved_{};
  struct sigaction savedActions_[5]{};
};

}  // namespace zl
