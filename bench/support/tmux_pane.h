#pragma once
// A program in a detached tmux session of 80 x 25, on the benchmarks' own
// tmux server (socket "zl-bench"), so that no session of the user is touched.
// The screen is read through a tmux control-mode client of its own (attached
// to a second, idle session), so that a check costs a request on a pipe
// rather than a new process, and can run every millisecond.

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "support/process.h"

namespace zlbench {

class TmuxPane {
 public:
  // Runs `command` (through the shell, with exec, so that the pane's process
  // is the program itself) in `dir`.
  TmuxPane(const std::string& name, const std::string& dir, const std::string& command);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  std::string screen();
  bool shows(const std::string& text) { return screen().find(text) != std::string::npos; }
  // Waits at most `cap` for `text` on the screen; when it came, the time the
  // check saw it first.
  std::optional<Clock::time_point> waitFor(const std::string& text, std::chrono::milliseconds cap);
  // tmux send-keys arguments, such as "NPage" or "-l 'CAP.TXT'".
  void sendKeys(const std::string& keys);
  pid_t pid();

 private:
  // Sends one command to the control client and returns its output.
  std::string command(const std::string& line);

  std::string name_;
  pid_t control_ = -1;
  FILE* toControl_ = nullptr;
  FILE* fromControl_ = nullptr;
};

// The tmux command line with the benchmarks' socket.
std::string tmux(const std::string& arguments);

}  // namespace zlbench
