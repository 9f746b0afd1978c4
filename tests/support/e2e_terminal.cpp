/*
 * Runs the program on a pseudo-terminal and feeds what it prints to a libvterm screen, which the
 * query methods read. Output reaches that screen only through pump, which the wait methods call in
 * a loop, so a test waits first and looks afterwards. Answers that libvterm makes to terminal
 * queries go back to the program through send. pump also reaps the child, and exited_ then keeps
 * the destructor from signalling or waiting for a pid that is gone.
 */
#include "support/e2e_terminal.h"

#include "console/cp437.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace zl::test {

namespace {

[[noreturn]] void execProgram() {
  execl(ZL_BINARY, "zephlink", static_cast<char*>(nullptr));
  _exit(127);
}

// In the pty's child: starts the program in a process group of its own,
// gives it the terminal, tells `report` its pid and ends with its status.
[[noreturn]] void runAsJob(int report) {
  pid_t job = fork();
  if (job < 0) _exit(125);
  if (job == 0) {
    setpgid(0, 0);
    signal(SIGTTOU, SIG_IGN);  // a background group may then take the terminal
    tcsetpgrp(STDIN_FILENO, getpid());
    // An ignored signal stays ignored across exec, so the default is put back before the program
    // starts.
    signal(SIGTTOU, SIG_DFL);
    execProgram();
  }
  // Repeats the child's own setpgid, as either process may run first; the group then exists before
  // the pid is reported.
  setpgid(job, job);
  ssize_t ignored = write(report, &job, sizeof job);
  (void)ignored;
  close(report);
  int status = 0;
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  // A job killed by a signal ends with 128 plus the signal's number, as in a shell: SIGKILL (9)
  // gives 137.
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

}  // namespace

E2eTerminal::E2eTerminal(Options options) : options_(std::move(options)) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options_.rows);
  ws.ws_col = static_cast<unsigned short>(options_.cols);
  int report[2] = {-1, -1};
  if (options_.asJob && pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (chdir(options_.workDir.c_str()) != 0) _exit(126);
    setenv("TERM", options_.term.c_str(), 1);
    if (options_.asJob) runAsJob(report[1]);
    execProgram();
  }
  // Without asJob the child of the pty becomes the program itself, so both pids are equal; the
  // destructor tells the two cases apart by comparing them.
  programPid_ = pid_;
  if (options_.asJob) {
    // While this copy of the write end is open, the read below could not see end of file if the
    // child ended before reporting, and would block.
    close(report[1]);
    if (read(report[0], &programPid_, sizeof programPid_) != sizeof programPid_) programPid_ = -1;
    close(report[0]);
  }
  // pump reads until nothing is left, so an empty master has to give EAGAIN instead of blocking.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  vt_ = vterm_new(options_.rows, options_.cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(
      vt_,
      [](const char* s, size_t len, void* user) {
        static_cast<E2eTerminal*>(user)->send(std::string_view(s, len));
      },
      this);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps a pointer to this table, so it must outlive the constructor; the instance
  // travels separately, as `user`.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      auto* self = static_cast<E2eTerminal*>(user);
      if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = val->boolean;
      if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean;
      return 1;
    };
    return cb;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

E2eTerminal::~E2eTerminal() {
  if (!exited_ && pid_ > 0) {
    // SIGKILL reaches only the process it names, so with asJob the program is killed by its own
    // pid as well as its parent.
    if (programPid_ != pid_ && programPid_ > 0) kill(programPid_, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_) vterm_free(vt_);
}

// Goes on after a short write until all bytes are taken. A full pty is polled for room, up to a
// second at a time; an error other than EAGAIN or EINTR drops the rest without a report.
void E2eTerminal::send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 1000);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Waits up to timeoutMs for output, drains it into libvterm, then checks whether the child has
// ended. The result tells only whether output came, not whether the program still runs.
bool E2eTerminal::pump(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  int r = ::poll(&p, 1, timeoutMs);
  bool got = false;
  if (r > 0) {
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      // End of file, EAGAIN on a drained pty and EIO after the slave side is closed all end the
      // loop alike.
      if (n <= 0) break;
      vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
      got = true;
    }
  }
  if (!exited_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  return got;
}

// `done` is tested before the first pump, so a condition that holds already succeeds even with a
// cap of 0. The deadline is looked at between pumps, so the wait can pass it by about 50 ms.
bool E2eTerminal::waitFor(const std::function<bool()>& done, std::chrono::milliseconds cap) {
  auto end = std::chrono::steady_clock::now() + cap;
  for (;;) {
    if (done()) return true;
    if (exited_) {
      // Output written just before the end may still be in the pty, so it is drained before the
      // last test.
      while (pump(0)) {
      }
      return done();
    }
    if (std::chrono::steady_clock::now() > end) return false;
    pump(50);
  }
}

bool E2eTerminal::waitForText(std::string_view text, std::chrono::milliseconds cap) {
  return waitFor([&] { return findRow(text) != 0; }, cap);
}

int E2eTerminal::waitExit(std::chrono::milliseconds cap) {
  waitFor([&] { return exited_; }, cap);
  return exited_ ? status_ : -1;
}

std::string E2eTerminal::row(int r) const {
  std::string out;
  for (int c = 0; c < options_.cols; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{r - 1, c}, &cell);
    // The second half of a wide character (libvterm gives -1 or nothing).
    if (cell.chars[0] == 0xFFFFFFFF || (cell.chars[0] == 0 && cell.width == 0)) continue;
    // An empty cell becomes a space, which keeps columns aligned. Only the first code point is
    // taken, so combining marks are left out.
    out += cell.chars[0] ? encodeUtf8(cell.chars[0]) : std::string(" ");
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string E2eTerminal::screenText() const {
  std::string out;
  for (int r = 1; r <= options_.rows; ++r) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", r);
    out += label + row(r) + "\n";
  }
  return out;
}

std::string E2eTerminal::colours(int r, int c) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{r - 1, c - 1}, &cell);
  auto index = [](const VTermColor& colour, bool isDefault) {
    // An RGB colour has no palette index and gives "-" too. Index 7 on the default background
    // reads "7/-".
    if (isDefault || !VTERM_COLOR_IS_INDEXED(&colour)) return std::string("-");
    return std::to_string(colour.indexed.idx);
  };
  return index(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) + "/" +
         index(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
}

// Rows count from 1, which leaves 0 for "not found". Each row is searched alone, so text that
// wraps onto the next row is not found.
int E2eTerminal::findRow(std::string_view text) const {
  for (int r = 1; r <= options_.rows; ++r)
    if (row(r).find(text) != std::string::npos) return r;
  return 0;
}

int E2eTerminal::cursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int E2eTerminal::cursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

bool E2eTerminal::stopped() const {
  // The state is the field after the command name in parentheses.
  std::FILE* f = std::fopen(("/proc/" + std::to_string(programPid_) + "/stat").c_str(), "r");
  if (!f) return false;
  char line[512] = {};
  std::size_t n = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  std::string_view stat(line, n);
  // The name may itself contain ')', so the last one counts. In "42 (zephlink) T 1" it is at 12
  // and the state at 14.
  std::size_t close = stat.rfind(')');
  return close != std::string_view::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
}

termios E2eTerminal::ptySettings() const {
  termios t{};
  tcgetattr(master_, &t);
  return t;
}

// options_ changes too, as it bounds the loops of row, screenText and findRow. The ioctl makes the
// kernel send SIGWINCH to the foreground group when the size differs.
void E2eTerminal::resize(int rows, int cols) {
  options_.rows = rows;
  options_.cols = cols;
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);
}

}  // namespace zl::test
