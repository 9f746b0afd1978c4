#include "console/tty_guard.h"

#include <unistd.h>

#include <cstring>

namespace zl {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr char kEnter[] = "\x1b[?1049h";
// Back to the main screen, plain colours, cursor shown.
constexpr char kLeave[] = "\x1b[?1049l\x1b[0m\x1b[?25h";

// What the crash handler restores. A signal handler can reach data only
// through static storage: it is written by the active guard before the
// handlers are installed and read by the handler alone.
struct CrashRestore {
  int inFd;
  int outFd;
  termios saved;
};
CrashRestore crashRestore;

void restoreTerminal(int inFd, int outFd, const termios& saved) {
  // Only async-signal-safe calls: this also runs in the crash handler.
  ssize_t ignored = write(outFd, kLeave, sizeof kLeave - 1);
  (void)ignored;
  tcsetattr(inFd, TCSADRAIN, &saved);
}

void onCrash(int sig) {
  restoreTerminal(crashRestore.inFd, crashRestore.outFd, crashRestore.saved);
  // The action is back to the default (SA_RESETHAND): this ends the program
  // as the crash would have.
  raise(sig);
}

termios rawMode(termios t) {
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

TtyGuard::TtyGuard(int inFd, int outFd) : inFd_(inFd), outFd_(outFd) {
  if (!isatty(inFd) || !isatty(outFd) || tcgetattr(inFd, &saved_) != 0) return;
  termios raw = rawMode(saved_);
  if (tcsetattr(inFd, TCSAFLUSH, &raw) != 0) return;
  active_ = true;
  ssize_t ignored = write(outFd, kEnter, sizeof kEnter - 1);
  (void)ignored;

  crashRestore = CrashRestore{inFd, outFd, saved_};
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = onCrash;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int i = 0; i < 5; ++i) sigaction(kCrashSignals[i], &sa, &savedActions_[i]);
}

TtyGuard::~TtyGuard() {
  if (!active_) return;
  for (int i = 0; i < 5; ++i) sigaction(kCrashSignals[i], &savedActions_[i], nullptr);
  restoreTerminal(inFd_, outFd_, saved_);
}

}  // namespace zl
