#include "console/tty_guard.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/write_behind.h"

namespace zl {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr char kEnter[] = "\x1b[?1049h";
// Back to the main screen, plain colours, cursor shown.
constexpr char kLeave[] = "\x1b[?1049l\x1b[0m\x1b[?25h";

// What the crash and terminate handlers restore. A signal handler can reach
// data only through static storage: it is written by the active guard before
// the handlers are installed, and `held` says whether the terminal is still
// in the program's modes, so that it is restored once (a second switch back
// from the alternate screen would put the cursor back over what came since).
struct CrashRestore {
  int inFd;
  int outFd;
  termios saved;
  volatile sig_atomic_t held;
};
CrashRestore crashRestore;

void restoreHeldTerminal() {
  // Only async-signal-safe calls: this also runs in the crash handler.
  if (!crashRestore.held) return;
  crashRestore.held = 0;
  ssize_t ignored = write(crashRestore.outFd, kLeave, sizeof kLeave - 1);
  (void)ignored;
  tcsetattr(crashRestore.inFd, TCSADRAIN, &crashRestore.saved);
}

void onCrash(int sig) {
  // What files still hold goes to the disk first: it is the user's data.
  WriteBehind::writeHeldBytes();
  restoreHeldTerminal();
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

// The terminate handler reaches its guard the same way.
const TerminateGuard* terminateGuard = nullptr;

ErrorCode codeOfCurrentException() {
  try {
    if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
  } catch (const PlatformError& e) {
    return e.code();
  } catch (...) {
  }
  return TerminateGuard::kInternalError;
}

}  // namespace

TtyGuard::TtyGuard(int inFd, int outFd) : inFd_(inFd), outFd_(outFd) {
  if (!isatty(inFd) || !isatty(outFd) || tcgetattr(inFd, &saved_) != 0) return;
  termios raw = rawMode(saved_);
  if (tcsetattr(inFd, TCSAFLUSH, &raw) != 0) return;
  active_ = true;
  ssize_t ignored = write(outFd, kEnter, sizeof kEnter - 1);
  (void)ignored;

  crashRestore.inFd = inFd;
  crashRestore.outFd = outFd;
  crashRestore.saved = saved_;
  crashRestore.held = 1;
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
  restoreHeldTerminal();
}

void TtyGuard::suspend() {
  if (active_) restoreHeldTerminal();
}

void TtyGuard::resume() {
  if (!active_) return;
  // Stopped by suspend(): the terminal is the user's again, as they left it.
  // Stopped without it (SIGSTOP): it may still be raw, and saved_ holds.
  if (!crashRestore.held && tcgetattr(inFd_, &saved_) == 0) crashRestore.saved = saved_;
  crashRestore.held = 1;  // before raw mode, so that a crash from here on restores it
  termios raw = rawMode(saved_);
  tcsetattr(inFd_, TCSAFLUSH, &raw);
  ssize_t ignored = write(outFd_, kEnter, sizeof kEnter - 1);
  (void)ignored;
}

TerminateGuard::TerminateGuard(std::function<void(ErrorCode)> lastWords)
    : lastWords_(std::move(lastWords)), previous_(std::set_terminate(onTerminate)) {
  terminateGuard = this;
}

TerminateGuard::~TerminateGuard() {
  terminateGuard = nullptr;
  std::set_terminate(previous_);
}

void TerminateGuard::onTerminate() {
  WriteBehind::writeHeldBytes();
  restoreHeldTerminal();
  const TerminateGuard& guard = *terminateGuard;  // installed while one lives
  try {
    guard.lastWords_(codeOfCurrentException());
  } catch (...) {
    // Nothing may leave a terminate handler; the terminal is back already.
  }
  // The handler before ends the program: the run-time's own one reports the
  // exception (now on the user's restored screen) and aborts.
  if (guard.previous_) guard.previous_();
  std::abort();
}

}  // namespace zl
