#pragma once
// The real zephlink binary in a pseudo-terminal, with libvterm playing the
// user's terminal: tests type real key sequences and read back what a user
// would see.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace zl::test {

class E2eTerminal {
 public:
  struct Options {
    std::string workDir;                  // the program's working directory
    std::string term = "xterm-256color";  // TERM of the child
    int rows = 25;
    int cols = 80;
    // The program runs as a job of a small parent that does job control as
    // a shell does: it is then in a process group of its own in the
    // foreground, where stop signals act (the kernel ignores SIGTSTP for an
    // orphaned group, which the program on its own in the pty would be).
    bool asJob = false;
  };

  explicit E2eTerminal(Options options);
  ~E2eTerminal();
  E2eTerminal(const E2eTerminal&) = delete;
  E2eTerminal& operator=(const E2eTerminal&) = delete;

  // Bytes as the terminal sends them for keys ("\x1b" "e" for Alt-E).
  void send(std::string_view bytes);
  // Reads the program's output into the terminal until `done` holds, the
  // program ends, or `cap` passes (a bound on I/O, not a timing).
  bool waitFor(const std::function<bool()>& done,
               std::chrono::milliseconds cap = std::chrono::seconds(20));
  bool waitForText(std::string_view utf8, std::chrono::milliseconds cap = std::chrono::seconds(20));
  // Waits for the program to end; its exit status, or -1.
  int waitExit(std::chrono::milliseconds cap = std::chrono::seconds(20));

  std::string row(int r) const;  // 1-based, UTF-8, trailing blanks removed
  std::string screenText() const;
  // The colours of a cell (1-based) as "fg/bg" palette indexes, "-" for the
  // terminal's default colour.
  std::string colours(int r, int c) const;
  int findRow(std::string_view utf8) const;
  int cursorRow() const;
  int cursorCol() const;
  bool altScreen() const { return altScreen_; }
  bool cursorVisible() const { return cursorVisible_; }
  // The pty's settings now (after the program ended: restored or not).
  termios ptySettings() const;
  pid_t pid() const { return programPid_; }
  // The program is stopped (job control), as the kernel says.
  bool stopped() const;
  void resize(int rows, int cols);

 private:
  bool pump(int timeoutMs);

  Options options_;
  int master_ = -1;
  pid_t pid_ = -1;  // the child of the pty: the program or its parent job
  pid_t programPid_ = -1;
  int status_ = -1;
  bool exited_ = false;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
};

}  // namespace zl::test
